#pragma once
// The detailed listing of one receipt: its accounting lines with the meter readings of
// each concept, exported to a PDF file with no dialog (the mailing attaches it).
#include <QString>
#include <QVariant>

// The text of an accounting line: its concept when both readings are empty, otherwise
// "L.ANT:" previous " L.ACT:" current "=" consumption (two decimals, decimal comma),
// filled with blanks on the right to 40 characters.
QString DescripcionLineaDetallada(const QString &concepto, const QVariant &lecturaAnt, const QVariant &lecturaAct,
                                  const QVariant &consumo);

// Writes the listing of the receipt VOLUNTA.CODRECAUDACION = codRecaudacion to `fichero`
// with the layout informes/listadodetallado.fr3. A missing layout, a file that cannot be
// written or a database error is thrown to the caller.
void ExportaListadoDetalladoPdf(int codRecaudacion, const QString &fichero);
