#include "receipts/SepaDomiciliaciones.h"

#include "platform/os/AnsiCodePage.h"
#include "receipts/Iban.h"

#include <QSaveFile>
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

class Escritor {
public:
    explicit Escritor(const QString &nombre) : fichero_(nombre)
    {
        if (!fichero_.open(QIODevice::WriteOnly))
            falla();
        buffer_.reserve(kBloque + 4096);
        buffer_ += "\xEF\xBB\xBF";
    }

    void linea(int nivel, const char *texto)
    {
        sangra(nivel);
        buffer_ += texto;
        finLinea();
    }
    void abre(int nivel, const char *etiqueta)
    {
        sangra(nivel);
        buffer_ += '<';
        buffer_ += etiqueta;
        buffer_ += '>';
        finLinea();
    }
    void cierra(int nivel, const char *etiqueta)
    {
        sangra(nivel);
        buffer_ += "</";
        buffer_ += etiqueta;
        buffer_ += '>';
        finLinea();
    }
    // A leaf whose value is written as it stands (identifiers made here, dates, amounts).
    void hoja(int nivel, const char *etiqueta, const QString &valor, const char *atributos = "")
    {
        sangra(nivel);
        buffer_ += '<';
        buffer_ += etiqueta;
        buffer_ += atributos;
        buffer_ += '>';
        buffer_ += valor.toUtf8();
        buffer_ += "</";
        buffer_ += etiqueta;
        buffer_ += '>';
        finLinea();
    }
    // A leaf whose value is outside text: trimmed and rewritten for the banks.
    void texto(int nivel, const char *etiqueta, const QString &valor) { hoja(nivel, etiqueta, TextoSepa(valor.trimmed())); }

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

    void sangra(int nivel) { buffer_.append(2 * nivel, ' '); }
    void finLinea()
    {
        buffer_ += "\r\n";
        if (buffer_.size() >= kBloque)
            vuelca();
    }
    void vuelca()
    {
        if (fichero_.write(buffer_) != buffer_.size())
            falla();
        buffer_.clear();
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

QString fechaIso(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

void escribeTransaccion(Escritor &e, const TransaccionSepa &t, db::Currency importe)
{
    e.abre(3, "DrctDbtTxInf");
    e.abre(4, "PmtId");
    e.texto(5, "EndToEndId", t.referencia);
    e.cierra(4, "PmtId");
    e.hoja(4, "InstdAmt", ImporteSepa(importe), " Ccy=\"EUR\"");
    e.abre(4, "DrctDbtTx");
    e.abre(5, "MndtRltdInf");
    e.texto(6, "MndtId", t.mandato);
    e.hoja(6, "DtOfSgntr", fechaIso(t.fechaFirma));
    e.hoja(6, "AmdmntInd", QStringLiteral("false"));
    e.cierra(5, "MndtRltdInf");
    e.cierra(4, "DrctDbtTx");
    e.abre(4, "DbtrAgt");
    e.abre(5, "FinInstnId");
    e.texto(6, "BIC", t.bic);
    e.cierra(5, "FinInstnId");
    e.cierra(4, "DbtrAgt");
    e.abre(4, "Dbtr");
    e.texto(5, "Nm", t.deudorNombre.left(50));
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
    e.texto(5, "Ustrd", t.concepto);
    e.cierra(4, "RmtInf");
    e.cierra(3, "DrctDbtTxInf");
}

void escribeBloque(Escritor &e, const CabeceraSepa &c, const BloqueSepa &b, const Totales &t)
{
    e.abre(2, "PmtInf");
    e.texto(3, "PmtInfId", c.fecha.toString(QStringLiteral("yyyyMMdd")) + b.cuenta.trimmed());
    e.hoja(3, "PmtMtd", QStringLiteral("DD"));
    e.hoja(3, "BtchBookg", QStringLiteral("false"));
    e.hoja(3, "NbOfTxs", QString::number(t.transacciones));
    e.hoja(3, "CtrlSum", ImporteSepa(t.suma));
    e.abre(3, "PmtTpInf");
    e.abre(4, "SvcLvl");
    e.hoja(5, "Cd", QStringLiteral("SEPA"));
    e.cierra(4, "SvcLvl");
    e.abre(4, "LclInstrm");
    e.hoja(5, "Cd", QStringLiteral("CORE"));
    e.cierra(4, "LclInstrm");
    e.hoja(4, "SeqTp", QStringLiteral("RCUR"));
    e.cierra(3, "PmtTpInf");
    e.hoja(3, "ReqdColltnDt", fechaIso(b.fechaCargo));
    e.abre(3, "Cdtr");
    e.texto(4, "Nm", b.acreedorNombre);
    e.abre(4, "PstlAdr");
    e.hoja(5, "Ctry", QStringLiteral("ES"));
    e.hoja(5, "AdrLine", QStringLiteral("...."));
    e.cierra(4, "PstlAdr");
    e.cierra(3, "Cdtr");
    e.abre(3, "CdtrAcct");
    e.abre(4, "Id");
    e.texto(5, "IBAN", b.acreedorIban);
    e.cierra(4, "Id");
    e.cierra(3, "CdtrAcct");
    e.abre(3, "CdtrAgt");
    e.abre(4, "FinInstnId");
    e.texto(5, "BIC", b.acreedorBic);
    e.cierra(4, "FinInstnId");
    e.cierra(3, "CdtrAgt");
    e.abre(3, "CdtrSchmeId");
    e.abre(4, "Id");
    e.abre(5, "PrvtId");
    e.abre(6, "Othr");
    e.texto(7, "Id", b.acreedorId);
    e.abre(7, "SchmeNm");
    e.hoja(8, "Prtry", QStringLiteral("SEPA"));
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
    e.hoja(3, "CreDtTm", fechaIso(c.fecha) + QStringLiteral("T00:02:02"));
    e.hoja(3, "NbOfTxs", QString::number(t.transacciones));
    e.hoja(3, "CtrlSum", ImporteSepa(t.suma));
    e.abre(3, "InitgPty");
    e.texto(4, "Nm", c.presentadorNombre);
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
    return elegido + QLatin1String(".xml");
}

QString TextoSepa(const QString &texto)
{
    const QString ansi = os::keepAnsi(texto);
    QString out;
    out.reserve(ansi.size() + 8);
    for (qsizetype i = 0; i < ansi.size(); ++i) {
        const QChar c = ansi[i];
        if (c == u'°' && i + 1 < ansi.size() && ansi[i + 1] == QLatin1Char('_')) {
            out += QLatin1Char(' ');
            ++i;
            continue;
        }
        const QChar s = sustituto(c);
        if (s == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (s == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else
            out += s;
    }
    return out;
}

QString ImporteSepa(db::Currency importe)
{
    // The shortest decimal form of the cents, completed to two decimals.
    const qint64 centimos = importe.roundedToCents().value / 100;
    const qint64 absoluto = centimos < 0 ? -centimos : centimos;
    QString t = QString::number(absoluto / 100);
    const int resto = int(absoluto % 100);
    if (resto % 10 != 0)
        t += QStringLiteral(".%1").arg(resto, 2, 10, QLatin1Char('0'));
    else if (resto != 0)
        t += QStringLiteral(".%1").arg(resto / 10);
    FormateaImporte(t);
    return centimos < 0 ? QLatin1Char('-') + t : t;
}

ResultadoSepa EscribeFicheroSepa(const QString &elegido, const CabeceraSepa &cabecera, OrigenSepa &origen)
{
    // First walk: the totals of the file and of every block, as written.
    std::vector<Totales> bloques;
    Totales fichero;
    origen.recorre([&](const BloqueSepa &) { bloques.emplace_back(); },
                   [&](const TransaccionSepa &t) {
                       db::Currency importe;
                       if (bloques.empty() || !importeEscrito(t, importe))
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
