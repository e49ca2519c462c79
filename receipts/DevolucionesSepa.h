#pragma once
// The returns read from a bank's report and applied to the receipts they name: the
// preview of the file, and the step that marks each receipt returned, removes its direct
// debit's payment and writes its history row. Everything runs on the data module's
// shared transaction.
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// The preview line of a returned reference: the reference, "..." and the member's name,
// or "RECIBO NO ENCONTRADO EN LA BASE DE DATOS" when no paid receipt carries it; the
// bank's reason, when the file gives one, after it in brackets with its meaning.
QString LineaDevolucion(const QString &referencia, const QString &nombre, const QString &motivo = {});

// The preview: one line for each reference of the file, in file order.
QStringList PreviaDevoluciones(const QString &fichero);

struct ResultadoDevoluciones {
    int aplicadas = 0;
    int noEncontradas = 0;
    QString error;          // empty when the whole file was applied
    int yaDevueltas = 0;    // references whose receipt had been returned before
    QStringList repetidas;  // references the file holds more than once, in file order
    QStringList pagadosDeOtraForma;  // references of receipts the bank had not collected, left paid
    // References whose receipt has nothing paid, its payment cancelled at the office
    // ("Anula el cobro") before the file was applied: the bank's return has nothing left
    // to take back, so the receipt stays pending as the cancellation left it and is not
    // marked returned. In file order.
    QStringList sinCobro;
};

// Applies the returns of a file: for each reference whose paid receipt is found (and not
// in `devueltos`, the receipts this window returned already), one step marks it
// returned, removes the direct debit's payment and writes its history row; the receipt
// joins `devueltos`. A reference met again in the file is applied once and named; one
// whose receipt was returned before (in this window or earlier) is counted apart from
// those not found; one whose receipt the bank never collected (paid another way) keeps
// its payments, is not marked and is named. An error undoes that receipt's step and ends the run; what was applied
// before it is committed either way. `avance`, when given, is told how many references
// have been read so far, before each is applied.
ResultadoDevoluciones AplicaDevoluciones(const QString &fichero, QSet<int> &devueltos,
                                         const QDate &hoy = QDate::currentDate(),
                                         const std::function<void(int leidas)> &avance = {});

// The statements a file's returns run for each of its references, as they are prepared
// (inputs named): each reaches its receipt by an index, however many the firm holds.
QStringList SentenciasPorReferencia();

// The message that tells what an apply did.
QString MensajeDevoluciones(const ResultadoDevoluciones &r);
