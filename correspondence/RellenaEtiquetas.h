#pragma once
// The label documents and their filling. A label document (informes/EtiquetasRxC.docx) is
// one A4 sheet: a table of label cells whose texts name the columns of "ETIQUETAS.txt"
// between '#' ("#APEYNOM#", "#POB#"...). Filling takes the file's lines in order, one cell
// per line, row by row, repeating the sheet as often as the labels need; the cells left
// over are emptied.
//
//     RellenaEtiquetas(informes + "/Etiquetas7x2.docx", informes + "/ETIQUETAS.txt", salida);
#include <QList>
#include <QString>

namespace word {
class Document;
}

// One entry of "Formato de Salida": its caption, its document and its grid of labels.
struct FormatoEtiquetas {
    QString titulo;
    QString documento;
    int filas;
    int columnas;
    double altoMm;      // each label's height
    double margenMm;    // the sheet's top margin
};
// The six formats, in the list's order; the first is the default.
const QList<FormatoEtiquetas> &FormatosEtiquetas();

// A label document of that format as shipped: one sheet, every cell with the address's
// placeholders.
word::Document DocumentoEtiquetas(const FormatoEtiquetas &formato);

// Writes to `salida` the document `plantilla` filled with the labels of `datos`
// (an "ETIQUETAS.txt": Windows-1252, CR LF, a header of column names, tab-separated
// fields). Returns the number of sheets. Throws word::WordError when a file cannot be
// read or written, or the document holds no table.
int RellenaEtiquetas(const QString &plantilla, const QString &datos, const QString &salida);
