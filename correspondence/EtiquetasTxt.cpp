#include "correspondence/EtiquetasTxt.h"

#include <cstring>

#include "platform/os/AnsiCodePage.h"

QByteArray CabeceraEtiquetas()
{
    return QByteArrayLiteral("APEYNOM\tCP\tDIR\tDIRLETRA\tDIRNUM\tDIRPISO\tDIRSIGLA\tPAIS\tPOB\tPROVINCIA\r\n");
}

namespace {

// Writes the field at `p` in Windows-1252 with the cleaning that does not depend on the
// place in the line: "." becomes a blank, "-" a middle dot. Latin-1 characters are the
// code page's own bytes; any other goes through the code page converter (one byte for
// one character). Returns the end of what it wrote: never more bytes than UTF-16 units.
// The byte of each Latin-1 character after that cleaning; 0 where the code page converter
// decides (U+0080 to U+009F, and NUL, which stays NUL).
struct TablaLatin1 {
    char b[256];
    constexpr TablaLatin1() : b()
    {
        for (int c = 0; c < 256; ++c) b[c] = c >= 0x80 && c < 0xA0 ? 0 : char(c);
        b[int('.')] = ' ';
        b[int('-')] = '\xB7';
    }
};
constexpr TablaLatin1 kLatin1;

char *AnadeCampo(char *p, QStringView s)
{
    // The usual field, in one pass without branches: each unit as its byte, "." and "-"
    // cleaned, noting any unit that is not its own Latin-1 byte in the code page (above
    // U+00FF, or U+0080 to U+009F); such a field is written again the careful way.
    const qsizetype n = s.size();
    const char16_t *const u16 = s.utf16();
    unsigned otro = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = u16[i];
        otro |= unsigned(u >= 0x100) | unsigned(char16_t(u - 0x80) < 0x20);
        char x = char(u);
        x = x == '.' ? ' ' : x;
        x = x == '-' ? '\xB7' : x;
        p[i] = x;
    }
    if (!otro)
        return p + n;
    const QChar *c = s.data();
    const QChar *const fin = c + n;
    for (; c < fin; ++c) {
        const char16_t u = c->unicode();
        if (u < 0x100 && (kLatin1.b[u] != 0 || u == 0)) {
            *p++ = kLatin1.b[u];
            continue;
        }
        const qsizetype k = QChar::isHighSurrogate(u) && c + 1 < fin && c[1].isLowSurrogate() ? 2 : 1;
        for (char x : os::toAnsi(QStringView(c, k))) *p++ = x;
        c += k - 1;
    }
    return p;
}

}  // namespace

void AnadeLineaEtiqueta(QByteArray &salida, const DatosEtiqueta &d)
{
    // The postal code leads the town's column; the column headed "CP" stays empty.
    const QStringView cp = QStringView(d.cp).trimmed();
    const QStringView campos[] = {d.nombre, {}, d.dir, d.dirLetra, d.dirNum, d.dirPiso, d.dirSigla, d.pais};
    qsizetype maximo = cp.size() + d.pob.size() + d.provincia.size() + 12;
    for (QStringView c : campos) maximo += c.size();
    const qsizetype base = salida.size();
    salida.resize(base + maximo);
    char *const inicio0 = salida.data() + base;
    char *p = inicio0;
    for (QStringView c : campos) {
        p = AnadeCampo(p, c);
        *p++ = '\t';
    }
    p = AnadeCampo(p, cp);
    *p++ = ' ';
    p = AnadeCampo(p, d.pob);
    *p++ = '\t';
    p = AnadeCampo(p, d.provincia);
    // At the start only blanks go: the tabs after an empty name keep every field in its
    // column. At the end blanks and control characters (tabs included) go. A quote becomes
    // a blank after the trim, so a closing quote leaves its blank.
    char *inicio = inicio0;
    while (inicio < p && *inicio == ' ') ++inicio;
    while (p > inicio && uchar(p[-1]) <= 32) --p;
    for (char *q = inicio; (q = static_cast<char *>(std::memchr(q, '"', size_t(p - q)))) != nullptr; ++q)
        *q = ' ';
    *p++ = '\r';
    *p++ = '\n';
    if (inicio > inicio0) std::memmove(inicio0, inicio, size_t(p - inicio));
    salida.resize(base + (p - inicio));
}

QByteArray LineaEtiqueta(const DatosEtiqueta &d)
{
    QByteArray l;
    AnadeLineaEtiqueta(l, d);
    return l;
}
