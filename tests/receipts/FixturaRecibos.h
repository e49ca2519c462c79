#pragma once
// The association of the collection-cycle scenarios (tests/database/Escenario.h) under
// the program's data module, with one remittance of three receipts: 101 and 102 owe
// 42.50 and are domiciled, 103 owes 50 and pays at the office. What is durable is read
// from another workstation (a second attachment), which never sees what the shared
// transaction has not committed.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QVariant>

#include "database/CicloTest.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"

namespace prueba {

class FixturaRecibos : public ::testing::Test {
protected:
    static inline const QDate kEmision{2025, 3, 5};
    static inline const QDate kCargo{2025, 3, 10};

    FixturaRecibos()
    {
        ciclo::creaAsociacion(bd());
        ciclo::sql(bd(), QStringLiteral("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 50 "
                                        "WHERE CODCONCEPTO = 1 AND CODSOCIO = 103"));
        remesa = ciclo::generaRemesa(bd(), 1, kEmision, kCargo);
        dm->transacion.commitRetaining();
    }

    db::Database &bd() { return dm->datos; }
    int recibo(int socio)
    {
        return ciclo::valor(bd(), QStringLiteral("SELECT CODRECAUDACION FROM VOLUNTA WHERE CODCLIENTE = %1 "
                                                 "AND CODREMESAS = %2").arg(socio).arg(remesa)).toInt();
    }
    // The first value of a select as another workstation reads it.
    QVariant durable(const QString &sql)
    {
        OtroPuesto otro(m.bases().ficheroDatos());
        return ciclo::valor(otro.bd, sql);
    }
    qint64 centimosDurables(const QString &sql)
    {
        OtroPuesto otro(m.bases().ficheroDatos());
        return ciclo::centimos(otro.bd, sql);
    }
    QString textoDurable(const QString &sql) { return durable(sql).toString().trimmed(); }
    // A payment as another workstation records it through the payment dialog.
    static void cobraEn(db::Database &otro, int recibo, double importe)
    {
        ciclo::ejecuta(otro, "DARCOBRO", {{"CODRECAUDACION", recibo}, {"FECHACOBRO", QDate(2025, 3, 12)},
                                          {"EUROIMPORTE", ciclo::euros(importe)}, {"CODCUENTACLI", 1}});
        ciclo::ejecuta(otro, "SPVOLUNTA_HIST", {{"CODRECAUDACION", recibo}, {"MAQUINA", QStringLiteral("PUESTO-2")},
                                                {"MOVIMIENTO", QStringLiteral("Cobro manual")},
                                                {"FECHA", QDate(2025, 3, 12)}, {"IMPORTE", ciclo::euros(importe)},
                                                {"CODCUENTACLI", 1}});
    }
    // The same payment on the program's own connection, committed.
    void cobra(int recibo, double importe)
    {
        cobraEn(bd(), recibo, importe);
        dm->transacion.commitRetaining();
    }

    ModuloDatosPrueba m;
    Guion guion;
    int remesa = 0;
};

}  // namespace prueba
