#pragma once
// The mail body as a file: the editor's document saved as HTML with its pictures in a
// folder named after the file plus "_files" ("pivu.html" -> "pivu_files/image1.png"),
// and read back with those pictures.
#include <QString>

class QTextDocument;

// The picture folder of an HTML file: "/datos/pivu.html" -> "/datos/pivu_files".
QString CarpetaImagenesHtml(const QString &ficheroHtml);

// Writes the document to ficheroHtml (UTF-8) and each of its pictures once to the
// picture folder, which is emptied of older pictures first; the HTML refers to them as
// "<name>_files/imageN.ext". Throws std::runtime_error when a file cannot be written.
void GuardaHtmlConImagenes(const QTextDocument &documento, const QString &ficheroHtml);

// Loads an HTML file (UTF-8) into the document, pictures found beside it; false when the
// file does not exist or cannot be read.
bool CargaHtmlConImagenes(QTextDocument &documento, const QString &ficheroHtml);
