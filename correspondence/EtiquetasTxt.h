#pragma once
// "ETIQUETAS.txt", the merge data of the label documents: Windows-1252 text, CR LF lines,
// a header of ten tab-separated column names, then one cleaned line per marked member.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <stdexcept>
#include <type_traits>

// What one label shows.
struct DatosEtiqueta {
    QString nombre, dir, dirLetra, dirNum, dirPiso, dirSigla, pais, cp, pob, provincia;
};

// The header line, with its CR LF.
QByteArray CabeceraEtiquetas();
// One member's line, cleaned, in Windows-1252, with its CR LF; appended to `salida`.
void AnadeLineaEtiqueta(QByteArray &salida, const DatosEtiqueta &d);
QByteArray LineaEtiqueta(const DatosEtiqueta &d);

// Writes the file as the rows come, in blocks of about 64 KiB: `siguiente` fills the next
// member and returns false when there are no more, or (a source that holds its rows
// already) takes no argument and returns the next member's address, nullptr at the end.
// Throws std::runtime_error when the device fails.
template <class Siguiente>
void EscribeEtiquetas(QIODevice &salida, Siguiente &&siguiente)
{
    constexpr qsizetype kBloque = 64 * 1024;
    QByteArray b = CabeceraEtiquetas();
    b.reserve(kBloque + 4096);
    auto escribe = [&salida, &b] {
        if (salida.write(b) != b.size()) throw std::runtime_error(salida.errorString().toStdString());
        b.resize(0);
    };
    if constexpr (std::is_invocable_v<Siguiente &>) {
        while (const DatosEtiqueta *d = siguiente()) {
            AnadeLineaEtiqueta(b, *d);
            if (b.size() >= kBloque) escribe();
        }
    } else {
        DatosEtiqueta d;
        while (siguiente(d)) {
            AnadeLineaEtiqueta(b, d);
            if (b.size() >= kBloque) escribe();
        }
    }
    escribe();
}
