/*
 * Gives each collection-cycle test a new test connection and association in SetUp, and wraps the
 * ciclo helpers on that connection so tests pass only SQL text, or a procedure and its inputs.
 * Money is read back as whole cents in qint64, so amounts compare exactly, even past 32-bit range.
 * cobraAMano makes the two calls a manual payment needs, the payment and then its history row, and
 * errorDe turns a raised database error into its text.
 */
#pragma once
// Fixture of the collection-cycle scenarios: a fresh copy of the databases holding the
// association of Escenario.h.
#include <gtest/gtest.h>

#include <memory>

#include "Escenario.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "support/ConexionPrueba.h"

namespace prueba {

class CicloTest : public ::testing::Test {
protected:
    // The issue and charge dates passed to every generaRemesa call, so each remittance in a test
    // uses the same dates.
    static inline const QDate kEmision{2025, 3, 5};
    static inline const QDate kCargo{2025, 3, 10};

    void SetUp() override
    {
        con = std::make_unique<ConexionPrueba>();
        asociacion = ciclo::creaAsociacion(bd());
    }

    db::Database &bd() { return con->datos(); }
    QVariant valor(const QString &texto) { return ciclo::valor(bd(), texto); }
    // A value that is not a number, such as a null QVariant, gives 0.
    int entero(const QString &texto) { return valor(texto).toInt(); }
    // The text is trimmed here, unlike valor, which returns the text as the column holds it.
    QString texto(const QString &sql) { return valor(sql).toString().trimmed(); }
    qint64 centimos(const QString &texto) { return ciclo::centimos(bd(), texto); }
    qint64 sql(const QString &texto) { return ciclo::sql(bd(), texto); }
    std::unique_ptr<db::StoredProc> ejecuta(const char *proc, ciclo::Entradas entradas = {})
    {
        return ciclo::ejecuta(bd(), proc, entradas);
    }

    int generaRemesa() { return ciclo::generaRemesa(bd(), asociacion.codigo, kEmision, kCargo); }
    // The receipt of a member in a remittance.
    int recibo(int socio, int remesa)
    {
        return entero(QStringLiteral("SELECT CODRECAUDACION FROM VOLUNTA WHERE CODCLIENTE = %1 AND CODREMESAS = %2")
                          .arg(socio).arg(remesa));
    }
    qint64 pagado(int recibo)
    {
        return centimos(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(recibo));
    }
    qint64 saldoPendiente()
    {
        return centimos(QStringLiteral("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"));
    }
    // The manual payment as the payment dialog records it: the payment, then its history row.
    void cobraAMano(int recibo, double importe, const QDate &fecha)
    {
        ejecuta("DARCOBRO", {{"CODRECAUDACION", recibo}, {"FECHACOBRO", fecha}, {"EUROIMPORTE", ciclo::euros(importe)},
                             {"CODCUENTACLI", asociacion.cuenta}});
        historico(recibo, fecha, QStringLiteral("Cobro manual"), importe, asociacion.cuenta);
    }
    void historico(int recibo, const QDate &fecha, const QString &movimiento, double importe, int cuenta)
    {
        ejecuta("SPVOLUNTA_HIST", {{"CODRECAUDACION", recibo}, {"MAQUINA", QStringLiteral("PUESTO-1")},
                                   {"MOVIMIENTO", movimiento}, {"FECHA", fecha},
                                   {"IMPORTE", ciclo::euros(importe)}, {"CODCUENTACLI", cuenta}});
    }
    // The text of the error a call raises (empty when it raises none).
    template <typename F>
    static QString errorDe(F &&llamada)
    {
        try {
            llamada();
        } catch (const db::DbError &e) {
            // An error with empty text becomes "?" so a failing call never reads as success;
            // exceptions other than DbError are not caught.
            return e.text().isEmpty() ? QStringLiteral("?") : e.text();
        }
        return {};
    }

    std::unique_ptr<ConexionPrueba> con;
    ciclo::Asociacion asociacion;
};

}  // namespace prueba
