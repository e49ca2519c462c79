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

// The file as it is written: the header, then the lines gathered in blocks of about
// 1 MiB, each block written whole (one write call per block: calls cost more than
// bytes). Throws std::runtime_error when the device fails.
class BloqueEtiquetas {
public:
    explicit BloqueEtiquetas(QIODevice &salida);
    void anade(const DatosEtiqueta &d);
    // Writes what is gathered.
    void termina();

private:
    void escribe();
    QIODevice &salida_;
    QByteArray b_;
    qsizetype usado_ = 0;
};

// Writes the file as the rows come: `siguiente` fills the next member and returns false
// when there are no more, or (a source that holds its rows already) takes no argument and
// returns the next member's address, nullptr at the end. Throws std::runtime_error when
// the device fails.
template <class Siguiente>
void EscribeEtiquetas(QIODevice &salida, Siguiente &&siguiente)
{
    BloqueEtiquetas b(salida);
    if constexpr (std::is_invocable_v<Siguiente &>) {
        while (const DatosEtiqueta *d = siguiente()) b.anade(*d);
    } else {
        DatosEtiqueta d;
        while (siguiente(d)) b.anade(d);
    }
    b.termina();
}
