/*
 * Races two workstations' attachments on the same database file, many times over, and tallies how
 * each try ended and how many races left wrong data. Corre drives every race: a barrier releases
 * both threads together, one side is delayed by a random few milliseconds, and after both finish a
 * cuenta callback checks the result and resets the data through a separate control attachment.
 * Intenta runs each side's step in that workstation's own transaction and sorts failures into
 * refusals and other errors, which Suma adds to the Recuento. Three scenarios use this:
 * overlapping closings, a payment during a bank file, and payments and remittance generations at
 * the same time.
 */
#include "support/Carreras.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <barrier>
#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "accounting/FixturaCierres.h"
#include "core/Tdm.h"
#include "database/Escenario.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "receipts/RemesasSepa.h"
#include "support/ConexionPrueba.h"
#include "support/ModuloDatosPrueba.h"
#include "support/ServidorFirebird.h"

namespace prueba::carreras {

namespace {

// A workstation's own attachment to the association data, through the embedded engine or
// the loopback server.
struct Puesto {
    // With the server engine the shared loopback server configures the connection; otherwise the
    // file is opened directly. tr is made the connection's default transaction.
    Puesto(const QString &fichero, Motor motor)
    {
        if (motor == Motor::Servidor)
            ServidorFirebird::compartido().configura(bd, fichero);
        else
            bd.setDatabaseName(fichero);
        bd.setDefaultTransaction(&tr);
        bd.open();
    }
    // Each read or statement runs in a transaction of its own that is committed at once, so
    // control sees what the racing sides committed.
    QVariant valor(const QString &sql)
    {
        tr.start();
        const QVariant v = ciclo::valor(bd, sql);
        tr.commit();
        return v;
    }
    void sql(const QString &texto)
    {
        tr.start();
        ciclo::sql(bd, texto);
        tr.commit();
    }
    db::Database bd;
    db::Transaction tr;
};

// Lock conflicts and the two closing exceptions are the expected ways for the losing side to be
// turned away, so they count as refusals rather than errors.
bool EsRechazo(const db::DbError &e)
{
    return e.isLockConflict() || e.isUserException("E_CIERRE_SOLAPADO") || e.isUserException("E_CIERRE_POSTERIOR");
}

// Runs `operacion(puesto)` on both sides at once, `carreras` times or for ten minutes at
// most; `retraso` gives the side that waits (0 or 1) 0-20 ms, the other none; `cuenta`
// looks at what the race left and puts things back for the next.
template <typename Operacion, typename Cuenta>
Recuento Corre(int carreras, Operacion operacion, Cuenta cuenta)
{
    // The fixed seed repeats the same delays on every run. The delay is 0 to 20000 µs.
    Recuento r;
    std::barrier salida(2);
    std::mt19937 azar(20240101);
    std::uniform_int_distribution<int> espera(0, 20000);
    int retraso[2] = {0, 0};
    const auto inicio = std::chrono::steady_clock::now();
    // The loop stops at the requested count or after 10 minutes, checked before each race;
    // r.carreras ends as the number of races actually run.
    for (; r.carreras < carreras && std::chrono::steady_clock::now() - inicio < std::chrono::minutes(10); ++r.carreras) {
        // The waiting side alternates: side 0 in even races, side 1 in odd ones.
        const int quien = r.carreras % 2;
        retraso[quien] = espera(azar);
        retraso[1 - quien] = 0;
        // Both threads block at the barrier, so the steps start together apart from the delay. The
        // main thread plays side 0 while a new thread plays side 1, and the join makes both finish
        // before cuenta reads their results.
        auto lado = [&](int p) {
            salida.arrive_and_wait();
            std::this_thread::sleep_for(std::chrono::microseconds(retraso[p]));
            operacion(p);
        };
        std::thread otro(lado, 1);
        lado(0);
        otro.join();
        cuenta(r);
    }
    r.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    return r;
}

// What one side's try ended in, counted into r (each side writes only its own slot).
struct Lado {
    // At most one of these is set: hecho for a commit, rechazado for a refusal, error for anything
    // else.
    bool hecho = false;
    bool rechazado = false;
    QString error;
};

// The bools add 0 or 1, and only the text of the latest error is kept.
void Suma(Recuento &r, const Lado &l)
{
    r.hechas += l.hecho;
    r.rechazadas += l.rechazado;
    if (!l.error.isEmpty()) {
        ++r.otrosErrores;
        r.ultimoError = l.error;
    }
}

// One side's try: `paso` in a transaction of the workstation's own, committed; a failure
// rolled back and told apart as a refusal (`rechazo`) or an error.
template <typename Paso>
Lado Intenta(Puesto &w, Paso paso, bool (*rechazo)(const db::DbError &))
{
    // Only DbError is caught. A failed rollback is swallowed so the next race can still start.
    Lado l;
    try {
        w.tr.start();
        paso(w);
        w.tr.commit();
        l.hecho = true;
    } catch (const db::DbError &e) {
        if (rechazo(e))
            l.rechazado = true;
        else
            l.error = e.text().simplified();
        try {
            w.tr.rollback();
        } catch (...) {
        }
    }
    return l;
}

// The refusal test for scenarios where only a lock conflict counts as being turned away.
bool Bloqueo(const db::DbError &e) { return e.isLockConflict(); }

}  // namespace

Recuento CarrerasDeCierres(Cierres tipo, Motor motor, int carreras)
{
    using namespace prueba::cierres;
    ModuloDatosPrueba m;
    creaEjercicio2024(m);
    m.modulo().transacion.commitRetaining();
    const QString fichero = m.bases().ficheroDatos();
    if (motor == Motor::Servidor)
        m.desconecta();  // the server opens the file alone

    // Two racing workstations, plus a control one that checks and clears the closings between
    // races.
    std::optional<Puesto> puestos[2];
    puestos[0].emplace(fichero, motor);
    puestos[1].emplace(fichero, motor);
    Puesto control(fichero, motor);
    // Side 0 closes the second half (or the year), side 1 the first half (or the year).
    const QDate inicio[2] = {tipo == Cierres::MismoPeriodo ? QDate(2024, 1, 1) : QDate(2024, 7, 1), QDate(2024, 1, 1)};
    const QDate fin[2] = {QDate(2024, 12, 31), tipo == Cierres::MismoPeriodo ? QDate(2024, 12, 31) : QDate(2024, 6, 30)};
    // The accounts' treasury on 1 January 2024 (the fixture's opening balance), in cents.
    const qint64 tesoreriaInicial = 100000;
    qint64 tesoreriaDeJulio = 0;
    Lado lados[2];
    // Each side runs SPLIQUIDACION as a closed, individualised closing over its own period, naming
    // its machine PUESTO-1 or PUESTO-2.
    auto cierra = [&](int p) {
        lados[p] = Intenta(*puestos[p], [&](Puesto &w) {
            db::StoredProc sp(&w.bd, QStringLiteral("SPLIQUIDACION"));
            sp.prepare();
            sp.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(kAsociacion);
            sp.paramByName(QStringLiteral("FECHAINICIO")).setValue(inicio[p]);
            sp.paramByName(QStringLiteral("FECHAFIN")).setValue(fin[p]);
            sp.paramByName(QStringLiteral("CERRADA")).setValue(QStringLiteral("S"));
            sp.paramByName(QStringLiteral("FECHACREACION")).setValue(QDateTime(QDate(2025, 1, 15), QTime(9, 0)));
            sp.paramByName(QStringLiteral("MAQUINA")).setValue(QStringLiteral("PUESTO-%1").arg(p + 1));
            sp.paramByName(QStringLiteral("INDIVIDUALIZADO")).setValue(QStringLiteral("S"));
            sp.execProc();
        }, EsRechazo);
    };
    // For the same period, a race is wrong if more than one closing survives. Otherwise it is
    // wrong if the first half got a higher code than the second, or if a closing's opening
    // treasury differs from its expected figure: 100000 cents for the first half, tesoreriaDeJulio
    // for the second. All closings are then deleted for the next race.
    auto cuenta = [&](Recuento &r) {
        Suma(r, lados[0]);
        Suma(r, lados[1]);
        auto entero = [&](const QString &sql) { return control.valor(sql).toLongLong(); };
        const auto tesoreria = [&](const char *columna, qint64 codigo) {
            // The amounts are compared in whole cents, ROUND(x * 100), so float noise does not
            // count as a difference.
            return entero(QStringLiteral("SELECT CAST(ROUND(%1 * 100, 0) AS INTEGER) FROM LIQUIDACION_DETALLE "
                                         "WHERE CODLIQUIDACION = %2")
                              .arg(QLatin1String(columna)).arg(codigo));
        };
        if (tipo == Cierres::MismoPeriodo) {
            r.malas += entero(QStringLiteral("SELECT COUNT(*) FROM LIQUIDACIONES")) > 1;
        } else {
            const qint64 primera = entero(QStringLiteral("SELECT MAX(CODIGO) FROM LIQUIDACIONES WHERE FECHAINICIO = '01.01.2024'"));
            const qint64 segunda = entero(QStringLiteral("SELECT MAX(CODIGO) FROM LIQUIDACIONES WHERE FECHAINICIO = '01.07.2024'"));
            // The order check applies only when both halves exist.
            bool mala = primera && segunda && primera > segunda;
            if (primera)
                mala = mala || tesoreria("X_TESORERIA_ANT", primera) != tesoreriaInicial;
            if (segunda)
                mala = mala || tesoreria("X_TESORERIA_ANT", segunda) != tesoreriaDeJulio;
            r.malas += mala;
        }
        control.sql(QStringLiteral("DELETE FROM LIQUIDACIONES"));
    };
    if (tipo == Cierres::FueraDeOrden) {
        // The second half closed alone starts from what the accounts held on 1 July; after
        // the first half, from that closing's end, which is the same.
        cierra(0);
        // The reference figure comes from running side 0 once, alone, before any race, and reading
        // its opening treasury in cents.
        const qint64 sola = control.valor(QStringLiteral("SELECT MAX(CODIGO) FROM LIQUIDACIONES")).toLongLong();
        tesoreriaDeJulio = control.valor(QStringLiteral("SELECT CAST(ROUND(X_TESORERIA_ANT * 100, 0) AS INTEGER) "
                                                        "FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %1").arg(sola))
                               .toLongLong();
        control.sql(QStringLiteral("DELETE FROM LIQUIDACIONES"));
    }
    return Corre(carreras, cierra, cuenta);
}

// Sets up a company, three banks with their BIC codes and a mandate date and reference for every
// member, generates a remittance and picks the first member's receipt and amount. Side 0 writes
// the bank file while side 1 tries to pay that receipt.
Recuento CarrerasDeCobroDuranteFichero(int carreras)
{
    ModuloDatosPrueba m;
    db::Database &bd = m.modulo().datos;
    const ciclo::Asociacion asociacion = ciclo::creaAsociacion(bd);
    ciclo::sql(bd, QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOMBRE, CIF) VALUES (1, 'ADMINISTRACIONES DEL SUR SL', 'B12345674')"));
    for (const char *banco : {"('2100', 'CAIXABANK', 'CAIXESBBXXX')", "('0182', 'BBVA', 'BBVAESMMXXX')",
                              "('0049', 'SANTANDER', 'BSCHESMMXXX')"})
        ciclo::sql(bd, QStringLiteral("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ") + QLatin1String(banco));
    ciclo::sql(bd, QStringLiteral("UPDATE CLIENTES SET FECHA_MANDATO = '15.06.2021', REFDOMICI = 'M' || CODIGO"));
    const QDate emision(2025, 3, 5), cargo(2025, 3, 10);
    const int remesa = ciclo::generaRemesa(bd, asociacion.codigo, emision, cargo);
    const int recibo = ciclo::valor(bd, QStringLiteral("SELECT CODRECAUDACION FROM VOLUNTA WHERE CODCLIENTE = %1 "
                                                       "AND CODREMESAS = %2")
                                            .arg(asociacion.socios[0]).arg(remesa)).toInt();
    const double importe = ciclo::valor(bd, QStringLiteral("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1")
                                                .arg(recibo)).toDouble();
    m.modulo().transacion.commitRetaining();
    QTemporaryDir carpeta;
    const QString elegido = carpeta.filePath(QStringLiteral("remesa"));

    Puesto caja(m.bases().ficheroDatos(), Motor::Embebido);
    Puesto control(m.bases().ficheroDatos(), Motor::Embebido);
    // Side 0: the file window on the program's data module; side 1: the payment dialog.
    Lado lados[2];
    bool enFichero = false, cobrado = false;
    auto opera = [&](int p) {
        lados[p] = {};
        // Side 0 writes and registers the remittance's SEPA file. enFichero is true only if a file
        // was written and it includes the chosen receipt. A lock conflict is a refusal; any other
        // DbError or std::exception is an error.
        if (p == 0) {
            enFichero = false;
            try {
                OrigenSepaRemesas origen(SeleccionSepa::Remesa, remesa, QStringLiteral("CUOTA"));
                const ResultadoSepa escrito = EscribeYRegistraFicheroSepa(elegido, origen, emision);
                enFichero = !escrito.fichero.isEmpty() && origen.recibos().contains(recibo);
                lados[p].hecho = true;
            } catch (const db::DbError &e) {
                if (e.isLockConflict())
                    lados[p].rechazado = true;
                else
                    lados[p].error = e.text().simplified();
            } catch (const std::exception &e) {
                lados[p].error = QString::fromUtf8(e.what());
            }
            return;
        }
        // The receipt row is locked first, then the code asks whether a registered file holds it.
        // If one does, the step stops without paying, as a clerk answering No would, and is
        // counted as a refusal; otherwise DARCOBRO pays the full amount on the charge date.
        bool preguntado = false;
        lados[p] = Intenta(caja, [&](Puesto &w) {
            ciclo::valor(w.bd, QStringLiteral("SELECT CODRECAUDACION FROM VOLUNTA WHERE CODRECAUDACION = %1 WITH LOCK")
                                   .arg(recibo));
            if (FicheroDeReciboBloqueado(w.bd, w.tr, recibo)) {
                preguntado = true;  // the question naming the file; the clerk answers No
                return;
            }
            ciclo::ejecuta(w.bd, "DARCOBRO", {{"CODRECAUDACION", recibo}, {"FECHACOBRO", cargo},
                                              {"EUROIMPORTE", ciclo::euros(importe)}, {"CODCUENTACLI", asociacion.cuenta}});
        }, Bloqueo);
        // The payment counts only if the transaction committed and the question was not asked.
        cobrado = lados[p].hecho && !preguntado;
        if (preguntado)
            lados[p] = Lado{false, true, {}};
    };
    auto cuenta = [&](Recuento &r) {
        Suma(r, lados[0]);
        Suma(r, lados[1]);
        // A race is wrong when the receipt is both in the written file and paid.
        r.malas += enFichero && cobrado;
        // The payment is undone with ELIMINACOBRO, the file registrations are cleared and the XML
        // file is removed, so each race starts from the same state.
        if (cobrado)
            control.sql(QStringLiteral("EXECUTE PROCEDURE ELIMINACOBRO %1, '10.03.2025', 'N'").arg(recibo));
        control.sql(QStringLiteral("DELETE FROM RECIBOS_EN_FICHERO"));
        QFile::remove(elegido + QStringLiteral(".xml"));
    };
    return Corre(carreras, opera, cuenta);
}

// The receipts of the first two members are the ones paid, one for each workstation.
CobrosYGeneraciones CarrerasDeCobrosYGeneraciones(int carreras)
{
    ConexionPrueba con;
    const ciclo::Asociacion asociacion = ciclo::creaAsociacion(con.datos());
    const QDate emision(2025, 3, 5), cargo(2025, 3, 10);
    const int remesa = ciclo::generaRemesa(con.datos(), asociacion.codigo, emision, cargo);
    int recibos[2];
    for (int i = 0; i < 2; ++i)
        recibos[i] = ciclo::valor(con.datos(), QStringLiteral("SELECT CODRECAUDACION FROM VOLUNTA WHERE CODCLIENTE = %1 "
                                                              "AND CODREMESAS = %2")
                                                   .arg(asociacion.socios[i]).arg(remesa)).toInt();
    con.transaccion().commit();
    const QString fichero = con.bases().ficheroDatos();
    CobrosYGeneraciones r;
    // Each side's step on a workstation of its own, both at once, every race.
    auto aLaVez = [&](auto paso) {
        Puesto a(fichero, Motor::Embebido), b(fichero, Motor::Embebido);
        Puesto *p[2] = {&a, &b};
        Lado lados[2];
        return Corre(
            carreras, [&](int i) { lados[i] = Intenta(*p[i], [&](Puesto &w) { paso(w, i); }, Bloqueo); },
            [&](Recuento &c) {
                Suma(c, lados[0]);
                Suma(c, lados[1]);
            });
    };
    // Each race pays one cent of a different receipt on each workstation.
    r.cobros = aLaVez([&](Puesto &w, int i) {
        ciclo::ejecuta(w.bd, "DARCOBRO", {{"CODRECAUDACION", recibos[i]}, {"FECHACOBRO", emision},
                                          {"EUROIMPORTE", ciclo::euros(0.01)}, {"CODCUENTACLI", 1}});
    });
    // Both workstations generate a remittance of the association's fees.
    r.generaciones = aLaVez([&](Puesto &w, int) { ciclo::generaRemesa(w.bd, asociacion.codigo, emision, cargo); });
    // Whatever failed, the figures are the sums of what went through.
    Puesto control(fichero, Motor::Embebido);
    // The community's stored outstanding balance and the sum of its receipts' outstanding amounts,
    // both in cents, for the caller to compare. A receipt of 30.00 with 0.01 paid adds 2999 to the
    // sum.
    r.saldoPendiente = control.valor(QStringLiteral("SELECT CAST(ROUND(SALDOPENDIENTE * 100, 0) AS DOUBLE PRECISION) "
                                                    "FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1")).toLongLong();
    r.sumaPendiente = control.valor(QStringLiteral("SELECT SUM(ROUND(EUROIMPORTE * 100, 0) - ROUND(AEUROIMPORTE * 100, 0)) "
                                                   "FROM VOLUNTA WHERE CODCOMUNIDAD = 1")).toLongLong();
    return r;
}

// One summary line with the seconds to one decimal, plus a line with the last error when there is
// one.
QString Describe(const QString &que, const Recuento &r)
{
    QString s = QStringLiteral("%1: %2 de %3 carreras mal (%4 s); %5 hechas, %6 rechazadas, %7 otros errores")
                    .arg(que)
                    .arg(r.malas)
                    .arg(r.carreras)
                    .arg(r.segundos, 0, 'f', 1)
                    .arg(r.hechas)
                    .arg(r.rechazadas)
                    .arg(r.otrosErrores);
    if (!r.ultimoError.isEmpty())
        s += QStringLiteral("\n  último error: ") + r.ultimoError;
    return s;
}

// A positive integer in ASOC_CARRERAS overrides the default; an unset, non-numeric, zero or
// negative value keeps porDefecto.
int NumeroDeCarreras(int porDefecto)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("ASOC_CARRERAS", &ok);
    return ok && n > 0 ? n : porDefecto;
}

}  // namespace prueba::carreras
