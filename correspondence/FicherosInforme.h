#pragma once
// The files of the Word template engine: a document written or read whole, a temporary
// name for one, the removal of a working copy, the old-format conversion and the cleaning
// of the empty placeholders temporary names leave. A failure raises ErrorInforme.
#include <QByteArray>
#include <QString>

void EscribeFicheroInforme(const QString &ruta, const QByteArray &datos);
QByteArray LeeFicheroInforme(const QString &ruta);
// A new temporary file name ending in that extension.
QString FicheroTemporalInforme(const QString &extension);
// Removes the file when it goes out of scope, whatever happened.
struct BorraAlSalirInforme {
    QString ruta;
    ~BorraAlSalirInforme();
};
// An old compound-file Word document to the zip-based format.
void ConvertirDocADocx(const QString &Origen, const QString &Destino);
// The empty "doc*.tmp" placeholders that temporary names leave behind; called at exit.
void BorraTemporalesDoc();
