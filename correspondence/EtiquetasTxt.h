#pragma once
// "ETIQUETAS.txt", the merge data of the label documents: Windows-1252 text, CR LF lines,
// a header of ten tab-separated column names, then one cleaned line per marked member.
#include <QByteArray>
#include <QIODevice>
#include <QString>

// What one label shows.
struct DatosEtiqueta {
    QString nombre, dir, dirLetra, dirNum, dirPiso, dirSigla, pais, cp, pob, provincia;
};

// The header line, with its CR LF.
QByteArray CabeceraEtiquetas();
// One member's line, cleaned, in Windows-1252, with its CR LF.
QByteArray LineaEtiqueta(const DatosEtiqueta &d);

// Writes the file line by line as the rows come: `siguiente` fills the next member and
// returns false when there are no more. Throws std::runtime_error when the device fails.
template <class Siguiente>
void EscribeEtiquetas(QIODevice &salida, Siguiente &&siguiente)
{
    auto escribe = [&salida](const QByteArray &b) {
        if (salida.write(b) != b.size()) throw std::runtime_error(salida.errorString().toStdString());
    };
    escribe(CabeceraEtiquetas());
    DatosEtiqueta d;
    while (siguiente(d)) escribe(LineaEtiqueta(d));
}
