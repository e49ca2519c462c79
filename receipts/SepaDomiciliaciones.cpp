#include "receipts/SepaDomiciliaciones.h"

#include "platform/os/AnsiCodePage.h"

#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// The characters banks refuse, and what each becomes ("°_" is handled apart, first).
QChar sustituto(QChar c)
{
    switch (c.unicode()) {
    case u'*': case u'€': case u'º': case u'°': case u'ª': case 0x00AD: case u'%': case u'Ç': case u'ç':
    case u'¿': case u'!': case u'·': case u'$': case u'&': case u'\\': case u'|': case u'#': case u'~':
    case u'¬': case u'[': case u']': case u'^': case u'{': case u'}': case u'´':
        return QLatin1Char(' ');
    case u'ñ': return QLatin1Char('n');
    case u'Ñ': return QLatin1Char('N');
    case u'Á': case u'Ä': case u'À': return QLatin1Char('A');
    case u'É': case u'Ë': case u'È': return QLatin1Char('E');
    case u'Í': case u'Ï': case u'Ì': case u'¡': return QLatin1Char('I');
    case u'Ó': case u'Ö': case u'Ò': return QLatin1Char('O');
    case u'Ú': case u'Ü': case u'Ù': return QLatin1Char('U');
    case u'á': case u'à': return QLatin1Char('a');
    case u'é': case u'è': return QLatin1Char('e');
    case u'í': case u'ì': return QLatin1Char('i');
    case u'ó': case u'ò': return QLatin1Char('o');
    case u'ú': case u'ù': return QLatin1Char('u');
    default:
        return c.unicode() < 0x20 ? QLatin1Char(' ') : c;
    }
}

// The schema's longest name and remittance text (Max140Text).
constexpr qsizetype kMaximoTexto = 140;

// Whether the ANSI code page holds c; what it lacks is written "?".
bool enAnsi(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    const QChar q(c);   // the few characters outside Latin-1: the code page's own table
    return os::toAnsi(QStringView(&q, 1)) != "?";
}

// sustituto() of every Latin-1 character, looked up instead of switched per character.
const std::array<char16_t, 256> &sustitutosLatin1()
{
    static const std::array<char16_t, 256> tabla = [] {
        std::array<char16_t, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = sustituto(QChar(char16_t(i))).unicode();
        return t;
    }();
    return tabla;
}

// The text rule in one pass over the value: each character of the result goes to `sal`.
// Read as: through the ANSI code page, "°_" as one blank, the characters banks refuse
// replaced, "<" and ">" escaped.
template <class Salida>
void reglaTexto(QStringView texto, Salida &&sal)
{
    const std::array<char16_t, 256> &latin1 = sustitutosLatin1();
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = texto[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && texto[i + 1].isLowSurrogate()) {
            ++i;   // a character outside the basic plane is one "?"
            c = u'?';
        } else if (!enAnsi(c)) {
            c = u'?';
        } else if (c == u'°' && i + 1 < n && texto[i + 1] == QLatin1Char('_')) {
            ++i;
            sal(u' ');
            continue;
        }
        const char16_t r = c < latin1.size() ? latin1[c] : sustituto(QChar(c)).unicode();
        if (r == u'<' || r == u'>') {
            sal(u'&');
            sal(r == u'<' ? u'l' : u'g');
            sal(u't');
            sal(u';');
        } else {
            sal(r);
        }
    }
}

// An amount in cents as the file writes it ("-" when negative, "." and two decimals) into
// out, which holds at least 24 characters; returns its length.
int importeEnTexto(db::Currency importe, char *out)
{
    const qint64 centimos = importe.roundedToCents().value / 100;
    quint64 resto = centimos < 0 ? quint64(0) - quint64(centimos) : quint64(centimos);
    char inverso[24];
    int k = 0;
    inverso[k++] = char('0' + resto % 10);
    resto /= 10;
    inverso[k++] = char('0' + resto % 10);
    resto /= 10;
    inverso[k++] = '.';
    do {
        inverso[k++] = char('0' + resto % 10);
        resto /= 10;
    } while (resto != 0);
    int n = 0;
    if (centimos < 0)
        out[n++] = '-';
    while (k > 0)
        out[n++] = inverso[--k];
    return n;
}

// The file as it is written: one buffer, reserved once, handed to the file whenever it is
// full; values go into it directly, without strings in between.
class Escritor {
public:
    explicit Escritor(const QString &nombre) : fichero_(nombre), buffer_(kBloque, Qt::Uninitialized)
    {
        if (!fichero_.open(QIODevice::WriteOnly))
            falla();
        pon("\xEF\xBB\xBF", 3);
    }

    void linea(int nivel, const char *texto)
    {
        sangra(nivel);
        pon(texto);
        finLinea();
    }
    void abre(int nivel, const char *etiqueta)
    {
        sangra(nivel);
        pon('<');
        pon(etiqueta);
        pon('>');
        finLinea();
    }
    void cierra(int nivel, const char *etiqueta)
    {
        sangra(nivel);
        pon("</", 2);
        pon(etiqueta);
        pon('>');
        finLinea();
    }
    // A leaf whose value `valor()` writes through the pon* calls.
    template <class Valor>
    void hoja(int nivel, const char *etiqueta, Valor &&valor, const char *atributos = "")
    {
        sangra(nivel);
        pon('<');
        pon(etiqueta);
        pon(atributos);
        pon('>');
        valor();
        pon("</", 2);
        pon(etiqueta);
        pon('>');
        finLinea();
    }
    // A leaf whose value is written as it stands.
    void fija(int nivel, const char *etiqueta, const char *valor)
    {
        hoja(nivel, etiqueta, [&] { pon(valor); });
    }
    // A leaf whose value is outside text: trimmed and rewritten for the banks.
    void texto(int nivel, const char *etiqueta, QStringView valor)
    {
        hoja(nivel, etiqueta, [&] { ponTexto(valor.trimmed()); });
    }
    // The same held to the schema's length: at most `maximo` characters as written (a
    // character outside the basic plane, or "°_", is one), then trimmed again.
    void texto(int nivel, const char *etiqueta, QStringView valor, qsizetype maximo)
    {
        valor = valor.trimmed();
        qsizetype i = 0;
        for (qsizetype escritos = 0; i < valor.size() && escritos < maximo; ++escritos) {
            const bool doble = (valor[i].isHighSurrogate() && i + 1 < valor.size() && valor[i + 1].isLowSurrogate())
                               || (valor[i] == u'°' && i + 1 < valor.size() && valor[i + 1] == u'_');
            i += doble ? 2 : 1;
        }
        texto(nivel, etiqueta, valor.first(i));
    }
    void importe(int nivel, const char *etiqueta, db::Currency valor, const char *atributos = "")
    {
        hoja(nivel, etiqueta, [&] { ponImporte(valor); }, atributos);
    }
    void fecha(int nivel, const char *etiqueta, const QDate &valor)
    {
        hoja(nivel, etiqueta, [&] { ponFecha(valor, true); });
    }
    void entero(int nivel, const char *etiqueta, int valor)
    {
        hoja(nivel, etiqueta, [&] { ponEntero(valor); });
    }

    void ponTexto(QStringView valor)
    {
        reglaTexto(valor, [this](char16_t c) {
            if (usado_ + 3 > kBloque)
                vuelca();
            char *d = buffer_.data() + usado_;
            if (c < 0x80) {
                d[0] = char(c);
                usado_ += 1;
            } else if (c < 0x800) {
                d[0] = char(0xC0 | (c >> 6));
                d[1] = char(0x80 | (c & 0x3F));
                usado_ += 2;
            } else {   // the rule leaves no surrogate
                d[0] = char(0xE0 | (c >> 12));
                d[1] = char(0x80 | ((c >> 6) & 0x3F));
                d[2] = char(0x80 | (c & 0x3F));
                usado_ += 3;
            }
        });
    }
    void ponTalCual(const char *valor) { pon(valor); }
    void ponImporte(db::Currency valor)
    {
        char t[24];
        pon(t, importeEnTexto(valor, t));
    }
    void ponEntero(qint64 valor)
    {
        char t[24];
        pon(t, qsnprintf(t, sizeof t, "%lld", static_cast<long long>(valor)));
    }
    // "yyyy-MM-dd" with separators, "yyyyMMdd" without; nothing for a null date.
    void ponFecha(const QDate &d, bool separadores)
    {
        int a = 0, m = 0, dia = 0;
        d.getDate(&a, &m, &dia);
        if (!d.isValid())
            return;
        if (a < 1 || a > 9999) {
            pon(d.toString(separadores ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyyMMdd")).toUtf8());
            return;
        }
        char t[10];
        int n = 0;
        t[n++] = char('0' + a / 1000);
        t[n++] = char('0' + a / 100 % 10);
        t[n++] = char('0' + a / 10 % 10);
        t[n++] = char('0' + a % 10);
        if (separadores)
            t[n++] = '-';
        t[n++] = char('0' + m / 10);
        t[n++] = char('0' + m % 10);
        if (separadores)
            t[n++] = '-';
        t[n++] = char('0' + dia / 10);
        t[n++] = char('0' + dia % 10);
        pon(t, n);
    }

    void termina()
    {
        vuelca();
        // The last block may still sit in the file's buffer: commit alone would not see
        // its write fail (a full disk) and would keep a cut file.
        if (!fichero_.flush() || !fichero_.commit())
            falla();
    }

private:
    static constexpr qsizetype kBloque = 1 << 16;

    void pon(char c)
    {
        if (usado_ == kBloque)
            vuelca();
        buffer_.data()[usado_++] = c;
    }
    void pon(const char *p, qsizetype n)
    {
        while (n > 0) {
            if (usado_ == kBloque)
                vuelca();
            const qsizetype parte = std::min(n, kBloque - usado_);
            std::memcpy(buffer_.data() + usado_, p, size_t(parte));
            usado_ += parte;
            p += parte;
            n -= parte;
        }
    }
    void pon(const char *p) { pon(p, qsizetype(std::strlen(p))); }
    void pon(const QByteArray &b) { pon(b.constData(), b.size()); }
    void sangra(int nivel)
    {
        static const char blancos[] = "                ";
        pon(blancos, 2 * nivel);
    }
    void finLinea() { pon("\r\n", 2); }
    void vuelca()
    {
        if (usado_ > 0 && fichero_.write(buffer_.constData(), usado_) != usado_)
            falla();
        usado_ = 0;
    }
    [[noreturn]] void falla()
    {
        const QString motivo = fichero_.errorString();
        fichero_.cancelWriting();
        throw std::runtime_error(QStringLiteral("No se puede escribir el fichero %1: %2")
                                     .arg(fichero_.fileName(), motivo).toStdString());
    }

    QSaveFile fichero_;
    QByteArray buffer_;
    qsizetype usado_ = 0;
};

struct Totales {
    int transacciones = 0;
    db::Currency suma;
    bool operator==(const Totales &o) const { return transacciones == o.transacciones && suma == o.suma; }
};

// The amount a transaction is written with; none when it is left out.
bool importeEscrito(const TransaccionSepa &t, db::Currency &importe)
{
    importe = t.importe.roundedToCents();
    return importe.value > 0;
}

// A bank's identification: its BIC, or, for an account whose bank's BIC is not known
// (a foreign IBAN), "NOTPROVIDED", as the scheme allows for an IBAN alone.
void agente(Escritor &e, int nivel, const QString &bic)
{
    e.abre(nivel, "FinInstnId");
    if (bic.trimmed().isEmpty()) {
        e.abre(nivel + 1, "Othr");
        e.fija(nivel + 2, "Id", "NOTPROVIDED");
        e.cierra(nivel + 1, "Othr");
    } else {
        e.texto(nivel + 1, "BIC", bic);
    }
    e.cierra(nivel, "FinInstnId");
}

void escribeTransaccion(Escritor &e, const TransaccionSepa &t, db::Currency importe)
{
    e.abre(3, "DrctDbtTxInf");
    e.abre(4, "PmtId");
    e.texto(5, "EndToEndId", t.referencia);
    e.cierra(4, "PmtId");
    e.importe(4, "InstdAmt", importe, " Ccy=\"EUR\"");
    e.abre(4, "DrctDbtTx");
    e.abre(5, "MndtRltdInf");
    e.texto(6, "MndtId", t.mandato);
    e.fecha(6, "DtOfSgntr", t.fechaFirma);
    e.fija(6, "AmdmntInd", "false");
    e.cierra(5, "MndtRltdInf");
    e.cierra(4, "DrctDbtTx");
    e.abre(4, "DbtrAgt");
    agente(e, 5, t.bic);
    e.cierra(4, "DbtrAgt");
    e.abre(4, "Dbtr");
    e.texto(5, "Nm", QStringView(t.deudorNombre).first(std::min<qsizetype>(50, t.deudorNombre.size())));
    e.abre(5, "Id");
    e.abre(6, "PrvtId");
    e.abre(7, "Othr");
    e.texto(8, "Id", t.referencia);
    e.cierra(7, "Othr");
    e.cierra(6, "PrvtId");
    e.cierra(5, "Id");
    e.cierra(4, "Dbtr");
    e.abre(4, "DbtrAcct");
    e.abre(5, "Id");
    e.texto(6, "IBAN", t.deudorIban);
    e.cierra(5, "Id");
    e.cierra(4, "DbtrAcct");
    e.abre(4, "RmtInf");
    e.texto(5, "Ustrd", t.concepto, kMaximoTexto);
    e.cierra(4, "RmtInf");
    e.cierra(3, "DrctDbtTxInf");
}

void escribeBloque(Escritor &e, const CabeceraSepa &c, const BloqueSepa &b, const Totales &t)
{
    e.abre(2, "PmtInf");
    e.hoja(3, "PmtInfId", [&] {
        e.ponFecha(c.fecha, false);
        e.ponTexto(QStringView(b.cuenta).trimmed());
    });
    e.fija(3, "PmtMtd", "DD");
    e.fija(3, "BtchBookg", "false");
    e.entero(3, "NbOfTxs", t.transacciones);
    e.importe(3, "CtrlSum", t.suma);
    e.abre(3, "PmtTpInf");
    e.abre(4, "SvcLvl");
    e.fija(5, "Cd", "SEPA");
    e.cierra(4, "SvcLvl");
    e.abre(4, "LclInstrm");
    e.fija(5, "Cd", "CORE");
    e.cierra(4, "LclInstrm");
    e.fija(4, "SeqTp", "RCUR");
    e.cierra(3, "PmtTpInf");
    e.fecha(3, "ReqdColltnDt", b.fechaCargo);
    e.abre(3, "Cdtr");
    e.texto(4, "Nm", b.acreedorNombre, kMaximoTexto);
    e.abre(4, "PstlAdr");
    e.fija(5, "Ctry", "ES");
    e.fija(5, "AdrLine", "....");
    e.cierra(4, "PstlAdr");
    e.cierra(3, "Cdtr");
    e.abre(3, "CdtrAcct");
    e.abre(4, "Id");
    e.texto(5, "IBAN", b.acreedorIban);
    e.cierra(4, "Id");
    e.cierra(3, "CdtrAcct");
    e.abre(3, "CdtrAgt");
    agente(e, 4, b.acreedorBic);
    e.cierra(3, "CdtrAgt");
    e.abre(3, "CdtrSchmeId");
    e.abre(4, "Id");
    e.abre(5, "PrvtId");
    e.abre(6, "Othr");
    e.texto(7, "Id", b.acreedorId);
    e.abre(7, "SchmeNm");
    e.fija(8, "Prtry", "SEPA");
    e.cierra(7, "SchmeNm");
    e.cierra(6, "Othr");
    e.cierra(5, "PrvtId");
    e.cierra(4, "Id");
    e.cierra(3, "CdtrSchmeId");
}

void escribeCabecera(Escritor &e, const CabeceraSepa &c, const Totales &t)
{
    e.linea(0, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
    e.linea(0, "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.008.001.02\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">");
    e.abre(1, "CstmrDrctDbtInitn");
    e.abre(2, "GrpHdr");
    e.texto(3, "MsgId", c.msgId);
    e.hoja(3, "CreDtTm", [&] {
        e.ponFecha(c.fecha, true);
        e.ponTalCual("T00:02:02");
    });
    e.entero(3, "NbOfTxs", t.transacciones);
    e.importe(3, "CtrlSum", t.suma);
    e.abre(3, "InitgPty");
    e.texto(4, "Nm", c.presentadorNombre, kMaximoTexto);
    e.abre(4, "Id");
    e.abre(5, "PrvtId");
    e.abre(6, "Othr");
    e.texto(7, "Id", c.presentadorId);
    e.cierra(6, "Othr");
    e.cierra(5, "PrvtId");
    e.cierra(4, "Id");
    e.cierra(3, "InitgPty");
    e.cierra(2, "GrpHdr");
}

[[noreturn]] void origenCambiado()
{
    throw std::runtime_error("Los recibos han cambiado mientras se generaba el fichero; vuelva a generarlo.");
}

}  // namespace

QString NombreFicheroSepa(const QString &elegido)
{
    // The save dialog gives a name typed without an extension its filter's ".xml": the
    // file keeps just the one.
    if (elegido.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        return elegido;
    return elegido + QLatin1String(".xml");
}

QString TextoSepa(const QString &texto)
{
    QString out;
    out.reserve(texto.size() + 8);
    reglaTexto(texto, [&](char16_t c) { out += QChar(c); });
    return out;
}

QString ImporteSepa(db::Currency importe)
{
    char t[24];
    return QString::fromLatin1(t, importeEnTexto(importe, t));
}

ResultadoSepa EscribeFicheroSepa(const QString &elegido, const CabeceraSepa &cabecera, OrigenSepa &origen)
{
    // First walk: the totals of the file and of every block, as written.
    std::vector<Totales> bloques;
    Totales fichero;
    origen.recorreImportes([&] { bloques.emplace_back(); },
                   [&](db::Currency bruto) {
                       const db::Currency importe = bruto.roundedToCents();
                       if (bloques.empty() || importe.value <= 0)
                           return;
                       ++bloques.back().transacciones;
                       bloques.back().suma += importe;
                       ++fichero.transacciones;
                       fichero.suma += importe;
                   });
    ResultadoSepa r;
    if (fichero.transacciones == 0)
        return r;

    const QString nombre = NombreFicheroSepa(elegido);
    Escritor e(nombre);
    escribeCabecera(e, cabecera, fichero);
    std::size_t indice = 0;
    bool abierto = false;  // a block is open
    Totales vistos;        // what the open block has written
    auto cierraBloque = [&] {
        if (!abierto)
            return;
        if (!(vistos == bloques[indice - 1]))
            origenCambiado();
        e.cierra(2, "PmtInf");
        abierto = false;
    };
    origen.recorre(
        [&](const BloqueSepa &b) {
            cierraBloque();
            if (indice >= bloques.size())
                origenCambiado();
            const Totales &t = bloques[indice++];
            vistos = Totales();
            if (t.transacciones == 0)
                return;
            escribeBloque(e, cabecera, b, t);
            abierto = true;
        },
        [&](const TransaccionSepa &t) {
            db::Currency importe;
            if (indice == 0 || !importeEscrito(t, importe))
                return;
            if (!abierto)
                origenCambiado();
            escribeTransaccion(e, t, importe);
            ++vistos.transacciones;
            vistos.suma += importe;
        });
    cierraBloque();
    if (indice != bloques.size())
        origenCambiado();
    e.cierra(1, "CstmrDrctDbtInitn");
    e.linea(0, "</Document>");
    e.termina();

    r.fichero = nombre;
    r.transacciones = fichero.transacciones;
    r.total = fichero.suma;
    return r;
}
