#include "receipts/Iban.h"
#include "receipts/SepaDomiciliaciones.h"
#include "support/BasesDePrueba.h"
#include "support/LimiteFichero.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

const QString kDatos = QStringLiteral(ASOC_DIR_FUENTES "/tests/receipts/datos/");

db::Currency euros(double e) { return db::Currency::fromDouble(e); }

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

CabeceraSepa cabecera()
{
    return {DameMsgId(QDateTime(QDate(2025, 3, 3), QTime(9, 5, 7))), QDate(2025, 3, 3),
            QStringLiteral("ADMINISTRACIONES DEL NORTE SL"),
            IdentificadorAcreedor(QStringLiteral("000"), QStringLiteral("B12345674"))};
}

BloqueSepa bloque(const char *nombre, const char *ccc, const char *bic, const char *nif)
{
    const QString c = QLatin1String(ccc);
    return {c.right(10), QDate(2025, 3, 10), QString::fromUtf8(nombre), CalculaIBAN(c, QStringLiteral("ES")),
            QLatin1String(bic), IdentificadorAcreedor(QStringLiteral("001"), QLatin1String(nif))};
}

TransaccionSepa recibo(const char *ref, db::Currency importe, const char *nombre, const char *ccc,
                       const char *concepto = "CUOTA 1º TRIM.")
{
    return {QLatin1String(ref), importe, QLatin1String(ref).right(6) + QLatin1String("000001"), QDate(2020, 5, 31),
            QStringLiteral("CAIXESBBXXX"), QString::fromUtf8(nombre), CalculaIBAN(QLatin1String(ccc), QStringLiteral("ES")),
            QString::fromUtf8(concepto)};
}

QByteArray lee(const QString &fichero)
{
    QFile f(fichero);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fichero.toStdString();
    return f.readAll();
}

void validaEsquema(const QString &fichero)
{
    QString salida;
    const int rc = prueba::ejecuta(QStringLiteral("xmllint"),
                                   {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                    kDatos + QStringLiteral("pain.008.001.02.xsd"), fichero},
                                   &salida);
    EXPECT_EQ(rc, 0) << salida.toStdString();
}

// The totals stated in the file against what it holds, re-read from the file itself.
struct Recuento {
    int transacciones = 0;
    qint64 centimos = 0;
};

qint64 centimos(const QString &importe) { return qRound64(importe.toDouble() * 100); }

Recuento compruebaTotales(const QString &fichero)
{
    QFile f(fichero);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader x(&f);
    Recuento cabecera, bloque, fichero_, declaradoBloque;
    bool enCabecera = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            if (n == QLatin1String("GrpHdr")) {
                enCabecera = true;
            } else if (n == QLatin1String("PmtInf")) {
                bloque = {};
            } else if (n == QLatin1String("NbOfTxs")) {
                (enCabecera ? cabecera : declaradoBloque).transacciones = x.readElementText().toInt();
            } else if (n == QLatin1String("CtrlSum")) {
                (enCabecera ? cabecera : declaradoBloque).centimos = centimos(x.readElementText());
            } else if (n == QLatin1String("InstdAmt")) {
                const qint64 c = centimos(x.readElementText());
                ++bloque.transacciones;
                bloque.centimos += c;
                ++fichero_.transacciones;
                fichero_.centimos += c;
            }
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("GrpHdr")) {
                enCabecera = false;
            } else if (x.name() == QLatin1String("PmtInf")) {
                EXPECT_GT(bloque.transacciones, 0);
                EXPECT_EQ(bloque.transacciones, declaradoBloque.transacciones);
                EXPECT_EQ(bloque.centimos, declaradoBloque.centimos);
            }
        }
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    EXPECT_EQ(cabecera.transacciones, fichero_.transacciones);
    EXPECT_EQ(cabecera.centimos, fichero_.centimos);
    return fichero_;
}

// Byte for byte against the stored file; ASOC_REGENERA=1 writes it anew.
void comparaConReferencia(const QString &fichero, const char *referencia)
{
    const QString ref = kDatos + QLatin1String(referencia);
    if (qEnvironmentVariableIsSet("ASOC_REGENERA")) {
        QFile::remove(ref);
        QFile::copy(fichero, ref);
    }
    EXPECT_EQ(lee(fichero), lee(ref)) << referencia;
}

}  // namespace

TEST(SepaDomiciliaciones, FicherosDeReferenciaValidos)
{
    prueba::CarpetaTemporal c;
    struct Caso {
        const char *referencia;
        std::vector<Bloque> bloques;
        int transacciones;
        qint64 centimos;
    };
    std::vector<Caso> casos;
    casos.push_back({"sepa_un_bloque.xml",
                     {{bloque("ASOCIACION VECINAL EL PINAR", "21000418450200051332", "CAIXESBBXXX", "G12345678"),
                       {recibo("0000012345", euros(30) - euros(10), "GARCIA LOPEZ, ANA", "00491500051234567892"),
                        recibo("0000012346", euros(12.5), "MARTIN RUIZ, LUIS", "21000418401234567891"),
                        recibo("0000012347", euros(2.675), "SANZ GIL, EVA", "21000418401234567891"),
                        // Rounds to 0.00: left out of the file and its totals.
                        recibo("0000012348", db::Currency::fromRaw(40), "SOTO PAZ, IVAN", "21000418401234567891")}}},
                     3, 2000 + 1250 + 268});
    casos.push_back({"sepa_dos_asociaciones.xml",
                     {{bloque("ASOCIACION VECINAL EL PINAR", "21000418450200051332", "CAIXESBBXXX", "G12345678"),
                       {recibo("0000020001", euros(45), "GARCIA LOPEZ, ANA", "00491500051234567892")}},
                      // A block left without transactions is left out.
                      {bloque("CLUB SIN RECIBOS", "00491500051234567892", "BSCHESMMXXX", "G87654321"), {}},
                      {bloque("CLUB DEPORTIVO RIBERA", "00491500051234567892", "BSCHESMMXXX", "G87654321"),
                       {recibo("0000030001", euros(22000000.01), "MARTIN RUIZ, LUIS", "21000418401234567891"),
                        recibo("0000030002", euros(0.1), "SANZ GIL, EVA", "21000418401234567891")}}},
                     3, 4500 + 2200000001 + 10});
    casos.push_back({"sepa_caracteres.xml",
                     {{bloque("<ADMIN> PEREZ & HIJOS", "21000418450200051332", "CAIXESBBXXX", "G12345678"),
                       {recibo("0000040001", euros(10), "Peña Íñiguez, José", "00491500051234567892", "CUOTA Nº 5 & CÍA"),
                        recibo("0000040002", euros(10), "Çelik Müller, Françoise", "00491500051234567892",
                               "ENTRADA 2°_PLANTA [A] ¡YA! 50% · ª łódź")}}},
                     2, 2000});

    for (Caso &caso : casos) {
        SCOPED_TRACE(caso.referencia);
        OrigenEnMemoria origen(caso.bloques);
        const ResultadoSepa r = EscribeFicheroSepa(c.fichero(QStringLiteral("remesa")), cabecera(), origen);
        EXPECT_EQ(r.fichero, c.fichero(QStringLiteral("remesa.xml")));
        EXPECT_EQ(r.transacciones, caso.transacciones);
        EXPECT_EQ(r.total, db::Currency::fromRaw(caso.centimos * 100));
        EXPECT_EQ(origen.vueltas, 2);
        const QByteArray bytes = lee(r.fichero);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml"));
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
        validaEsquema(r.fichero);
        const Recuento leido = compruebaTotales(r.fichero);
        EXPECT_EQ(leido.transacciones, caso.transacciones);
        EXPECT_EQ(leido.centimos, caso.centimos);
        comparaConReferencia(r.fichero, caso.referencia);
    }
}

TEST(SepaDomiciliaciones, TextosYImportes)
{
    struct {
        const char *antes, *despues;
    } textos[] = {
        {"Peña Íñiguez, José", "Pena Iniguez, Jose"},
        {"CUOTA Nº 5 & CÍA", "CUOTA N  5   CIA"},
        {"2°_B 3° 4º", "2 B 3  4 "},
        {"°°_", "  "},
        {"<ADMIN> Ärger ä", "&lt;ADMIN&gt; Arger ä"},
        {"łódź €5", "?od?  5"},
        {"a\tb", "a b"},
        {"¡Olé!", "IOle "},
    };
    for (const auto &t : textos)
        EXPECT_EQ(TextoSepa(QString::fromUtf8(t.antes)), QString::fromUtf8(t.despues)) << t.antes;

    struct {
        db::Currency importe;
        const char *texto;
    } importes[] = {{euros(12), "12.00"},         {euros(12.5), "12.50"},           {euros(0.05), "0.05"},
                    {euros(2.675), "2.68"},       {euros(30000000.1), "30000000.10"}, {db::Currency::fromRaw(49), "0.00"}};
    for (const auto &i : importes)
        EXPECT_EQ(ImporteSepa(i.importe), QLatin1String(i.texto)) << i.texto;

    EXPECT_EQ(NombreFicheroSepa(QStringLiteral("/x/remesa")), QStringLiteral("/x/remesa.xml"));
    EXPECT_EQ(NombreFicheroSepa(QStringLiteral("/x/remesa.xml")), QStringLiteral("/x/remesa.xml.xml"));
}

TEST(SepaDomiciliaciones, SinTransaccionesNoSeEscribe)
{
    prueba::CarpetaTemporal c;
    OrigenEnMemoria vacio({{bloque("CLUB", "21000418450200051332", "CAIXESBBXXX", "G12345678"),
                            {recibo("0000000001", db::Currency::fromRaw(20), "A", "00491500051234567892")}}});
    const ResultadoSepa r = EscribeFicheroSepa(c.fichero(QStringLiteral("remesa")), cabecera(), vacio);
    EXPECT_TRUE(r.fichero.isEmpty());
    EXPECT_EQ(r.transacciones, 0);
    EXPECT_TRUE(QDir(c.ruta()).isEmpty());
}

TEST(SepaDomiciliaciones, UnFalloNoDejaFicheroAMedias)
{
    prueba::CarpetaTemporal c;
    const QString destino = c.fichero(QStringLiteral("remesa.xml"));
    {
        QFile viejo(destino);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("anterior");
    }
    std::vector<Bloque> bloques{{bloque("CLUB", "21000418450200051332", "CAIXESBBXXX", "G12345678"), {}}};
    for (int i = 0; i < 5000; ++i)
        bloques[0].transacciones.push_back(recibo("0000000001", euros(10), "SOCIO", "00491500051234567892"));

    // The database fails part-way through the writing.
    OrigenEnMemoria falla(bloques);
    falla.antesDeVuelta = [](int vuelta, std::vector<Bloque> &b) {
        if (vuelta == 2)
            b[0].transacciones[4000].referencia = QString();
    };
    struct Fallo {};
    class OrigenQueFalla : public OrigenSepa {
    public:
        explicit OrigenQueFalla(OrigenSepa &o) : o_(o) {}
        void recorre(const std::function<void(const BloqueSepa &)> &b,
                     const std::function<void(const TransaccionSepa &)> &t) override
        {
            ++vuelta_;
            o_.recorre(b, [&](const TransaccionSepa &x) {
                if (vuelta_ == 2 && x.referencia.isEmpty())
                    throw Fallo();
                t(x);
            });
        }

    private:
        OrigenSepa &o_;
        int vuelta_ = 0;
    } queFalla(falla);
    EXPECT_THROW(EscribeFicheroSepa(c.fichero(QStringLiteral("remesa")), cabecera(), queFalla), Fallo);
    EXPECT_EQ(lee(destino), QByteArray("anterior"));
    EXPECT_EQ(QDir(c.ruta()).entryList(QDir::Files), QStringList{QStringLiteral("remesa.xml")});

    // A receipt paid by another workstation between the totals and the writing.
    OrigenEnMemoria cambia(bloques);
    cambia.antesDeVuelta = [](int vuelta, std::vector<Bloque> &b) {
        if (vuelta == 2)
            b[0].transacciones.pop_back();
    };
    EXPECT_THROW(EscribeFicheroSepa(c.fichero(QStringLiteral("remesa")), cabecera(), cambia), std::runtime_error);
    EXPECT_EQ(lee(destino), QByteArray("anterior"));
    EXPECT_EQ(QDir(c.ruta()).entryList(QDir::Files), QStringList{QStringLiteral("remesa.xml")});

    // A folder that cannot be written.
    OrigenEnMemoria bien(bloques);
    EXPECT_THROW(EscribeFicheroSepa(QStringLiteral("/no/existe/remesa"), cabecera(), bien), std::runtime_error);

    // A full disk while the last (small) block is written.
    OrigenEnMemoria pequeno({{bloque("CLUB", "21000418450200051332", "CAIXESBBXXX", "G12345678"),
                              {recibo("0000000001", euros(10), "SOCIO", "00491500051234567892")}}});
    {
        prueba::LimiteFichero disco(1000);
        EXPECT_THROW(EscribeFicheroSepa(c.fichero(QStringLiteral("remesa")), cabecera(), pequeno), std::runtime_error);
    }
    EXPECT_EQ(lee(destino), QByteArray("anterior"));
    EXPECT_EQ(QDir(c.ruta()).entryList(QDir::Files), QStringList{QStringLiteral("remesa.xml")});
}
