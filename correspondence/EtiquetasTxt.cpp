#include "correspondence/EtiquetasTxt.h"

#include <cstring>
#include <iterator>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/os/AnsiCodePage.h"

QByteArray CabeceraEtiquetas()
{
    return QByteArrayLiteral("APEYNOM\tCP\tDIR\tDIRLETRA\tDIRNUM\tDIRPISO\tDIRSIGLA\tPAIS\tPOB\tPROVINCIA\r\n");
}

namespace {

// The byte of each Latin-1 character after the cleaning that does not depend on the
// place in the line ("." a blank, "-" a middle dot); 0 where the code page converter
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

// Writes the field at `p` in Windows-1252 with that cleaning. Latin-1 characters are the
// code page's own bytes; any other goes through the code page converter (one byte for
// one character). Returns the end of what it wrote: never more bytes than UTF-16 units.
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

// The longest line (in UTF-16 units) gathered whole on the stack; a longer one is
// written field by field.
constexpr qsizetype kLineaEnPila = 1024;

// Copies n units without a call: moves of 8, 4, 2 units, the last one overlapping the
// one before, never reading or writing outside the n units.
inline void CopiaUnidades(char16_t *d, const char16_t *s, qsizetype n)
{
    auto mueve = [](char16_t *a, const char16_t *b, auto bloque) {
        decltype(bloque) x;
        std::memcpy(&x, b, sizeof x);
        std::memcpy(a, &x, sizeof x);
    };
    struct B16 { char c[16]; };
    struct B8 { char c[8]; };
    struct B4 { char c[4]; };
    if (n >= 8) {
        for (qsizetype i = 0; i + 8 <= n; i += 8) mueve(d + i, s + i, B16{});
        mueve(d + n - 8, s + n - 8, B16{});
    } else if (n >= 4) {
        mueve(d, s, B8{});
        mueve(d + n - 4, s + n - 4, B8{});
    } else if (n >= 2) {
        mueve(d, s, B4{});
        mueve(d + n - 2, s + n - 2, B4{});
    } else if (n == 1) {
        *d = *s;
    }
}

// Narrows the n units at `u` (padded with NULs to a multiple of 16) into `p`, "." as a
// blank and "-" as a middle dot; writes n rounded up to 16 bytes. False when a unit is
// not its own Latin-1 byte in the code page (above U+00FF, or U+0080 to U+009F): then
// what it wrote means nothing. `comillas` tells whether the line holds a quote.
bool EstrechaLinea(char *p, const char16_t *u, qsizetype n, bool &comillas)
{
#if defined(__SSE2__)
    const __m128i altos = _mm_set1_epi16(short(0xFF00));
    const __m128i control = _mm_set1_epi16(short(0xFFE0));
    const __m128i c80 = _mm_set1_epi16(0x0080);
    const __m128i cero = _mm_setzero_si128();
    const __m128i punto = _mm_set1_epi8('.');
    const __m128i guion = _mm_set1_epi8('-');
    const __m128i blanco = _mm_set1_epi8(' ');
    const __m128i medio = _mm_set1_epi8(char(0xB7));
    const __m128i comilla = _mm_set1_epi8('"');
    __m128i malo = cero;
    __m128i hayComilla = cero;
    for (qsizetype i = 0; i < n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + i + 8));
        // A unit is bad when its high byte is not zero or it lies in U+0080..U+009F.
        const __m128i ba = _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(a, altos), cero), _mm_set1_epi8(-1)),
                                        _mm_cmpeq_epi16(_mm_and_si128(a, control), c80));
        const __m128i bb = _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(b, altos), cero), _mm_set1_epi8(-1)),
                                        _mm_cmpeq_epi16(_mm_and_si128(b, control), c80));
        malo = _mm_or_si128(malo, _mm_or_si128(ba, bb));
        __m128i x = _mm_packus_epi16(a, b);
        hayComilla = _mm_or_si128(hayComilla, _mm_cmpeq_epi8(x, comilla));
        const __m128i mp = _mm_cmpeq_epi8(x, punto);
        x = _mm_or_si128(_mm_andnot_si128(mp, x), _mm_and_si128(mp, blanco));
        const __m128i mg = _mm_cmpeq_epi8(x, guion);
        x = _mm_or_si128(_mm_andnot_si128(mg, x), _mm_and_si128(mg, medio));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p + i), x);
    }
    comillas = _mm_movemask_epi8(hayComilla) != 0;
    return _mm_movemask_epi8(malo) == 0;
#else
    unsigned otro = 0;
    unsigned comilla = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        otro |= unsigned(c >= 0x100) | unsigned(char16_t(c - 0x80) < 0x20);
        comilla |= unsigned(c == u'"');
        char x = char(c);
        x = x == '.' ? ' ' : x;
        x = x == '-' ? '\xB7' : x;
        p[i] = x;
    }
    comillas = comilla != 0;
    return otro == 0;
#endif
}

// A member's line before it is written: the texts of its eleven fields (the empty "CP"
// column included) and their units. Its room in the block is its units (never fewer
// bytes), the padding of the whole-line narrowing and the CR LF.
struct Linea {
    explicit Linea(const DatosEtiqueta &d)
    {
        // The postal code leads the town's column; the column headed "CP" stays empty.
        const QString *const textos[kCampos] = {&d.nombre, nullptr, &d.dir, &d.dirLetra, &d.dirNum, &d.dirPiso,
                                                &d.dirSigla, &d.pais, &d.cp, &d.pob, &d.provincia};
        for (qsizetype i = 0; i < kCampos; ++i) {
            if (textos[i] == nullptr) {
                texto[i] = nullptr;
                largo[i] = 0;
                continue;
            }
            texto[i] = reinterpret_cast<const char16_t *>(textos[i]->constData());
            largo[i] = textos[i]->size();
            unidades += largo[i];
        }
        // The postal code trimmed as QString::trimmed does.
        const char16_t *&cp = texto[8];
        qsizetype &n = largo[8];
        const qsizetype entero = n;
        while (n > 0 && QChar::isSpace(cp[n - 1])) --n;
        while (n > 0 && QChar::isSpace(cp[0])) ++cp, --n;
        unidades -= entero - n;
    }
    QStringView campo(qsizetype i) const { return QStringView(texto[i], largo[i]); }
    qsizetype sitio() const { return unidades + 16 + 2; }
    static constexpr qsizetype kCampos = 11;
    static constexpr char16_t kSeparadores[kCampos - 1] = {u'\t', u'\t', u'\t', u'\t', u'\t',
                                                            u'\t', u'\t', u'\t', u' ',  u'\t'};
    const char16_t *texto[kCampos];
    qsizetype largo[kCampos];
    qsizetype unidades = kCampos - 1;
};

// Writes the line at `inicio0`, which has its room; returns the end of what it wrote.
char *EscribeLinea(char *const inicio0, const Linea &l)
{
    char *p = nullptr;
    bool comillas = true;
    if (l.unidades <= kLineaEnPila) {
        // The whole line gathered in UTF-16, then narrowed at once.
        alignas(16) char16_t linea[kLineaEnPila + 16];
        char16_t *q = linea;
        for (qsizetype i = 0; i < Linea::kCampos; ++i) {
            CopiaUnidades(q, l.texto[i], l.largo[i]);
            q += l.largo[i];
            if (i + 1 < Linea::kCampos) *q++ = Linea::kSeparadores[i];
        }
        std::memset(q, 0, 16 * sizeof(char16_t));
        if (EstrechaLinea(inicio0, linea, l.unidades, comillas)) p = inicio0 + l.unidades;
    }
    if (p == nullptr) {
        // Some character the code page converter decides: field by field.
        comillas = true;
        p = inicio0;
        for (qsizetype i = 0; i < Linea::kCampos; ++i) {
            p = AnadeCampo(p, l.campo(i));
            if (i + 1 < Linea::kCampos) *p++ = char(Linea::kSeparadores[i]);
        }
    }
    // At the start only blanks go: the tabs after an empty name keep every field in its
    // column. At the end blanks and control characters (tabs included) go. A quote becomes
    // a blank after the trim, so a closing quote leaves its blank.
    char *inicio = inicio0;
    while (inicio < p && *inicio == ' ') ++inicio;
    while (p > inicio && uchar(p[-1]) <= 32) --p;
    if (comillas) {
        for (char *q = inicio; (q = static_cast<char *>(std::memchr(q, '"', size_t(p - q)))) != nullptr; ++q)
            *q = ' ';
    }
    *p++ = '\r';
    *p++ = '\n';
    if (inicio > inicio0) {
        std::memmove(inicio0, inicio, size_t(p - inicio));
        p -= inicio - inicio0;
    }
    return p;
}

constexpr qsizetype kBloque = 1024 * 1024;

}  // namespace

BloqueEtiquetas::BloqueEtiquetas(QIODevice &salida) : salida_(salida), b_(kBloque + 4096, Qt::Uninitialized)
{
    const QByteArray cabecera = CabeceraEtiquetas();
    std::memcpy(b_.data(), cabecera.constData(), size_t(cabecera.size()));
    usado_ = cabecera.size();
}

void BloqueEtiquetas::anade(const DatosEtiqueta &d)
{
    const Linea l(d);
    if (usado_ + l.sitio() > b_.size()) {
        escribe();
        if (l.sitio() > b_.size()) b_.resize(l.sitio());
    }
    usado_ = EscribeLinea(b_.data() + usado_, l) - b_.data();
    if (usado_ >= kBloque) escribe();
}

void BloqueEtiquetas::termina() { escribe(); }

void BloqueEtiquetas::escribe()
{
    if (usado_ > 0 && salida_.write(b_.constData(), usado_) != usado_)
        throw std::runtime_error(salida_.errorString().toStdString());
    usado_ = 0;
}
