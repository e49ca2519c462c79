/*
 * Builds SEPA file inputs in memory: helpers make the fixed header, a creditor block and a
 * receipt, and OrigenEnMemoria replays the blocks to whatever walks an OrigenSepa. In each pass
 * recorre calls the block function with a block's data and then the transaction function once per
 * receipt of that block, in the order given. casosDeReferencia pairs each reference file with its
 * blocks and with the number of transactions and total cents the file must hold. Every date and
 * identifier is fixed, so no case depends on the clock.
 */
#pragma once
// The SEPA files the golden comparison checks, as cases: the test writes each and compares it
// with its stored reference; tests/regeneradores/regenera_sepa writes the references anew.
#include "core/Iban.h"
#include "receipts/SepaDomiciliaciones.h"

#include <QDateTime>
#include <functional>
#include <vector>

namespace casos_sepa {

inline db::Currency euros(double e) { return db::Currency::fromDouble(e); }

struct Bloque {
    BloqueSepa datos;
    std::vector<TransaccionSepa> transacciones;
};

class OrigenEnMemoria : public OrigenSepa {
public:
    explicit OrigenEnMemoria(std::vector<Bloque> bloques) : bloques_(std::move(bloques)) {}
    void recorre(const std::function<void(const BloqueSepa &)> &bloque,
                 const std::function<void(const TransaccionSepa &)> &transaccion) override
    {
        // Passes are counted from 1; the hook runs before the first callback of each pass and may
        // change the blocks, so a later pass can differ from the first.
        ++vueltas;
        if (antesDeVuelta)
            antesDeVuelta(vueltas, bloques_);
        for (const Bloque &b : bloques_) {
            bloque(b.datos);
            for (const TransaccionSepa &t : b.transacciones)
                transaccion(t);
        }
    }
    int vueltas = 0;
    std::function<void(int, std::vector<Bloque> &)> antesDeVuelta;

private:
    std::vector<Bloque> bloques_;
};

inline CabeceraSepa cabecera()
{
    // A fixed date and time give the same message id on every run.
    return {DameMsgId(QDateTime(QDate(2025, 3, 3), QTime(9, 5, 7))), QDate(2025, 3, 3),
            QStringLiteral("ADMINISTRACIONES DEL NORTE SL"),
            IdentificadorAcreedor(QStringLiteral("000"), QStringLiteral("B12345674"))};
}

inline BloqueSepa bloque(const char *nombre, const char *ccc, const char *bic, const char *nif)
{
    const QString c = QLatin1String(ccc);
    // The last ten digits of the CCC, e.g. 0200051332 from 21000418450200051332, and the IBAN
    // computed from the whole CCC for ES.
    return {c.right(10), QDate(2025, 3, 10), QString::fromUtf8(nombre), CalculaIBAN(c, QStringLiteral("ES")),
            QLatin1String(bic), IdentificadorAcreedor(QStringLiteral("001"), QLatin1String(nif))};
}

inline TransaccionSepa recibo(const char *ref, db::Currency importe, const char *nombre, const char *ccc,
                              const char *concepto = "CUOTA 1º TRIM.")
{
    // The third field is the reference's last six digits followed by 000001, e.g. 012345000001 for
    // 0000012345; every receipt has the same date and BIC.
    return {QLatin1String(ref), importe, QLatin1String(ref).right(6) + QLatin1String("000001"), QDate(2020, 5, 31),
            QStringLiteral("CAIXESBBXXX"), QString::fromUtf8(nombre), CalculaIBAN(QLatin1String(ccc), QStringLiteral("ES")),
            QString::fromUtf8(concepto)};
}

struct Caso {
    const char *referencia;     // the stored file, in tests/receipts/datos
    std::vector<Bloque> bloques;
    int transacciones;          // what the file must hold
    qint64 centimos;
};

inline std::vector<Caso> casosDeReferencia()
{
    std::vector<Caso> casos;
    // Twenty euros, 12.50 and 2.675, which the expected total counts as 268 cents: 2000 + 1250 +
    // 268.
    casos.push_back({"sepa_un_bloque.xml",
                     {{bloque("ASOCIACION VECINAL EL PINAR", "21000418450200051332", "CAIXESBBXXX", "G12345678"),
                       {recibo("0000012345", euros(30) - euros(10), "GARCIA LOPEZ, ANA", "00491500051234567892"),
                        recibo("0000012346", euros(12.5), "MARTIN RUIZ, LUIS", "21000418401234567891"),
                        recibo("0000012347", euros(2.675), "SANZ GIL, EVA", "21000418401234567891"),
                        // Rounds to 0.00: left out of the file and its totals.
                        recibo("0000012348", db::Currency::fromRaw(40), "SOTO PAZ, IVAN", "21000418401234567891")}}},
                     3, 2000 + 1250 + 268});
    // 22000000.01 euros must come through as 2200000001 cents, and the empty block adds neither
    // transactions nor cents.
    casos.push_back({"sepa_dos_asociaciones.xml",
                     {{bloque("ASOCIACION VECINAL EL PINAR", "21000418450200051332", "CAIXESBBXXX", "G12345678"),
                       {recibo("0000020001", euros(45), "GARCIA LOPEZ, ANA", "00491500051234567892")}},
                      // A block left without transactions is left out.
                      {bloque("CLUB SIN RECIBOS", "00491500051234567892", "BSCHESMMXXX", "G87654321"), {}},
                      {bloque("CLUB DEPORTIVO RIBERA", "00491500051234567892", "BSCHESMMXXX", "G87654321"),
                       {recibo("0000030001", euros(22000000.01), "MARTIN RUIZ, LUIS", "21000418401234567891"),
                        recibo("0000030002", euros(0.1), "SANZ GIL, EVA", "21000418401234567891")}}},
                     3, 4500 + 2200000001 + 10});
    // Markup characters and accented or non-Latin letters in names and concepts, which the file
    // must carry as its stored reference shows.
    casos.push_back({"sepa_caracteres.xml",
                     {{bloque("<ADMIN> PEREZ & HIJOS", "21000418450200051332", "CAIXESBBXXX", "G12345678"),
                       {recibo("0000040001", euros(10), "Peña Íñiguez, José", "00491500051234567892", "CUOTA Nº 5 & CÍA"),
                        recibo("0000040002", euros(10), "Çelik Müller, Françoise", "00491500051234567892",
                               "ENTRADA 2°_PLANTA [A] ¡YA! 50% · ª łódź")}}},
                     2, 2000});
    return casos;
}

}  // namespace casos_sepa
