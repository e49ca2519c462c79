#pragma once
// What the receipts windows show of a receipt's state, decided without any widget: the
// status line under the detail panel and the colours of a row of receipts.
#include <QColor>
#include <QDate>
#include <QString>

#include "platform/db/Currency.h"
#include "platform/ui/DatasetModel.h"

// The status line: with no cancellation date, "DEUDA PENDIENTE: " and what is owed
// (importe - pagado in currency precision, as money reads: 1234.5 shows "1.234,50") when
// the two differ, else "RECIBO PAGADO TOTALMENTE"; with one,
// "RECIBO DADO DE BAJA: " and that date as a grid shows it.
QString LineaEstadoRecibo(double importe, double pagado, const QDate &fechaBaja);

// The colours of a cell of a receipt row, from the row's displayed texts. Nothing (both
// invalid) when the "Importe" text is empty or none of the rules applies. A cancellation
// date shown: green text; else returned ("S"): blue text; else "Importe" and "Pagado"
// shown differently: red text. A coloured cell gets its row's background, darker when the
// row is the selected one.
ui::RowColors ColoresRecibo(const QString &fechaBaja, const QString &devuelto, const QString &importe,
                            const QString &pagado, bool seleccionada);

// The colours of the legend and the rule.
inline const QColor kColorBaja{0, 128, 0};
inline const QColor kColorDevuelto{0, 0, 255};
inline const QColor kColorPendiente{255, 0, 0};
inline const QColor kFondoSeleccionado{204, 216, 247};
inline const QColor kFondoRecibo{217, 234, 247};
