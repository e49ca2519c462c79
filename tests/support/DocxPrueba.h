#pragma once
// .docx fixtures written part by part with libzip, and independent checks of a written package
// (well-formed XML, relationships that resolve, python-docx as a second reader).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <ostream>

namespace prueba {

// Namespace declarations for a w:document root.
extern const char *const kEspaciosWord;

// A .docx whose body holds `cuerpo` (the XML inside w:body) and the given extra parts.
QByteArray docx(const QString &cuerpo, const std::map<QString, QByteArray> &otrasPartes = {});
void escribeDocx(const QString &ruta, const QString &cuerpo, const std::map<QString, QByteArray> &otrasPartes = {});

// Small pieces of WordprocessingML.
QString run(const QString &texto, const QString &rPr = QString());
QString parrafo(const QStringList &runs, const QString &pPr = QString());
QString parrafo(const QString &texto);
QString tabla(const QList<QStringList> &filas);   // one paragraph per cell

// Reading back a package.
std::map<QString, QByteArray> partesDocx(const QString &ruta);
QString problemasPaquete(const QString &ruta);    // empty when every XML part is well formed and every relationship resolves

// A document converted to PDF by LibreOffice headless, in its own profile under folder;
// the PDF's path, empty when LibreOffice is not installed or fails.
QString pdfDeLibreOffice(const QString &documento, const QString &carpeta);

// Runs /usr/bin/python3 with python-docx on the file; the script sees `doc` and prints.
// Returns the exit code; its output goes to *salida.
int pythonDocx(const QString &ruta, const QString &script, QString *salida);

}  // namespace prueba

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
