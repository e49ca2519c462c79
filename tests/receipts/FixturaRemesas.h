/*
 * Builds the remittance tests' database on top of the collection-cycle association. The
 * constructor adds members 104 and 105, sets their holder and member type, inserts the two member
 * types, runs ACTUALIZA_TABLAIMP and then overrides the first concept's amount, all before one
 * commitRetaining. The small readers (`entero`, `texto`, `centimos`) query through `m`, and
 * `centimos` turns money into whole cents. `remesaDe` writes a remittance header, writes one
 * receipt through VOLUNTA_I for each listed member the member query returns, runs ACTUREMESAS on
 * it and commits.
 */
#pragma once
// The association of the collection-cycle scenarios (tests/database/Escenario.h) in the
// data module's database, with two more members: 104 domiciled without a holder and 105
// domiciled with the holder "TITULAR PROPIO", and member types 1 NUMERARIO and
// 2 JUVENIL (104 and 105 are juniors). Fees as the scenario's; 104 and 105 pay 20 on the
// first concept only.
#include <gtest/gtest.h>

#include "core/frmMensajes.h"
#include "database/Escenario.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"

class FixturaRemesas : public ::testing::Test {
protected:
    FixturaRemesas()
    {
        db::Database &bd = dm->datos;
        prueba::ciclo::creaAsociacion(bd);
        prueba::ciclo::creaSocio(bd, 104, 1, QStringLiteral("4"), QStringLiteral("DIAZ MORA, PEDRO"),
                                 QStringLiteral("45678901G"), "ES12", "0049", "1500", "0511", "2233", "4455");
        prueba::ciclo::creaSocio(bd, 105, 1, QStringLiteral("5"), QStringLiteral("ESTEBAN LUNA, ROSA"),
                                 QStringLiteral("56789012B"), "ES80", "2085", "0103", "9876", "5432", "1000");
        ejecuta("UPDATE CLIENTES SET TITULAR = 'TITULAR PROPIO' WHERE CODIGO = 105");
        ejecuta("UPDATE CLIENTES SET CODTIPOSOCIO = 2 WHERE CODIGO IN (104, 105)");
        ejecuta("INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (1, 1, 'NUMERARIO')");
        ejecuta("INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (1, 2, 'JUVENIL')");
        prueba::ciclo::ejecuta(bd, "ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
        // This runs after ACTUALIZA_TABLAIMP, so it changes the amount rows as they stand once
        // that procedure has run. The `> 103` bound picks up 104 and 105 without touching any
        // lower member code.
        ejecuta("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 20 WHERE CODCONCEPTO = 1 AND CODSOCIO > 103");
        // Commits while keeping the transaction open, so the new members and fees are durable
        // before any test body starts.
        dm->transacion.commitRetaining();
    }
    qint64 ejecuta(const char *sql) { return m.ejecuta(QString::fromUtf8(sql)); }
    int entero(const QString &sql) { return m.valor(sql).toInt(); }
    QString texto(const QString &sql) { return m.valor(sql).toString().trimmed(); }
    qint64 centimos(const QString &sql) { return enCentimos(m.valor(sql)); }
    // What another workstation reads, for the durability checks.
    qint64 centimosDeOtroPuesto(const QString &sql) { return enCentimos(m.valorDeOtroPuesto(sql)); }
    // The rounded currency value is divided by 100 to give whole cents; an amount of 40.00 comes
    // back as 4000, and the tests compare these integers rather than doubles.
    static qint64 enCentimos(const QVariant &v) { return db::toCurrency(v.toDouble()).roundedToCents().value / 100; }
    qint64 saldoPendiente()
    {
        return centimos(QStringLiteral("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"));
    }
    // A remittance of association 1 written as the window writes it, for the members given.
    int remesaDe(std::initializer_list<int> socios, const QDate &emision = {2025, 3, 5}, const QDate &cargo = {2025, 3, 10});

    prueba::ModuloDatosPrueba m;
    prueba::Guion guion;
};

inline int FixturaRemesas::remesaDe(std::initializer_list<int> socios, const QDate &emision, const QDate &cargo)
{
    db::Database &bd = dm->datos;
    // The new remittance code is taken from the CODIGO output of the CODREMESAS procedure rather
    // than chosen by the fixture.
    const int remesa = prueba::ciclo::ejecuta(bd, "CODREMESAS")->paramByName(QStringLiteral("CODIGO")).asInteger();
    db::Query ins(&bd);
    // FALTA gets the same emission date as FECHAEMISION through the shared :E parameter.
    ins.setSql(QStringLiteral("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, FALTA, "
                              "CODCOMUNIDAD) VALUES (:R, 'REMESA', :E, :C, :E, 1)"));
    ins.paramByName(QStringLiteral("R")).setValue(remesa);
    ins.paramByName(QStringLiteral("E")).setValue(emision);
    ins.paramByName(QStringLiteral("C")).setValue(cargo);
    ins.execSql();
    db::Query socio(&bd);
    socio.setSql(QString::fromLatin1(prueba::ciclo::kSociosACobrar));
    socio.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(1);
    socio.open();
    db::StoredProc sp(&bd, QStringLiteral("VOLUNTA_I"));
    // Only members that the kSociosACobrar query returns for association 1 can get a receipt. A
    // listed code that the query does not return writes nothing, and each returned row whose
    // member is in the list writes one receipt.
    for (; !socio.eof(); socio.next())
        if (std::find(socios.begin(), socios.end(), socio.fieldByName(QStringLiteral("CODCLIENTE")).asInteger())
            != socios.end())
            prueba::ciclo::escribeRecibo(sp, socio, remesa, emision, cargo);
    // ACTUREMESAS runs only after every receipt has been written, so it is applied to the
    // remittance with all its receipts in place.
    prueba::ciclo::ejecuta(bd, "ACTUREMESAS", {{"ICODREMESAS", remesa}});
    dm->transacion.commitRetaining();
    return remesa;
}
