#pragma once
// Reading back what the exports wrote: PDF text and page count through poppler's tools,
// XLSX cells through the zip and its XML.
#include "support/DocxPrueba.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

namespace prueba {

QString textoPdf(const QString &pdf);      // pdftotext -layout
int paginasPdf(const QString &pdf);        // pdfinfo
QString fuentesPdf(const QString &pdf);    // pdffonts

// Cells of the first sheet: (row, column) from 0 -> number (double) or text (QString).
QMap<QPair<int, int>, QVariant> celdasXlsx(const QString &xlsx);

}  // namespace prueba

