/*
 * Reads a CSB 43 bank statement file line by line as raw code-page bytes and hands each account
 * header (record 11) and each movement (record 22) to the caller's callbacks. A movement is held
 * until the next line is read, so that a following 23 line can supply its concept; without one,
 * its second reference becomes the concept. Fields are cut out by the norm's 1-based positions,
 * and only text fields are converted to strings. Any field that is missing or malformed throws
 * ErrorCsb43 with the line number. A first line that is not a header, or a file with no lines,
 * throws ErrorFormatoCsb43.
 */
#include "receipts/Csb43.h"

#include "platform/os/AnsiCodePage.h"
#include "platform/os/TextFile.h"

#include <QFile>
#include <algorithm>

namespace {

// One line of the file as its bytes (one byte is one character of the code page), so
// that only the text fields become strings.
class Linea {
public:
    Linea(QByteArrayView bytes, int numero) : bytes_(bytes), numero_(numero) {}

    // Positions are 1-based and inclusive, as the norm gives them; a short line gives less.
    QByteArrayView campo(int desde, int hasta) const
    {
        // Example: a 40-byte line and campo(34, 47) give inicio 33 and length min(14, 7) = 7, so
        // only the bytes that exist are returned; a start past the end gives an empty view.
        const qsizetype inicio = desde - 1;
        if (inicio >= bytes_.size())
            return {};
        return bytes_.sliced(inicio, std::min<qsizetype>(hasta - desde + 1, bytes_.size() - inicio));
    }
    // The text field without its trailing blanks.
    QString texto(int desde, int hasta) const
    {
        QByteArrayView t = campo(desde, hasta);
        // Trailing blanks are dropped before the code-page conversion, so a field made only of
        // blanks becomes an empty string.
        while (!t.isEmpty() && esBlanco(t.back()))
            t.chop(1);
        return os::fromAnsi(t);
    }

    // A code padded with leading blanks is left-filled with "0" to its width.
    QString codigo(int desde, int hasta, const char *que, bool blancoEsCero = false) const
    {
        const QByteArrayView campoLeido = campo(desde, hasta);
        const int ancho = hasta - desde + 1;
        // With blancoEsCero, a field that is all blanks, or missing altogether, becomes zeros of
        // the full width; for example, a blank office field becomes "0000".
        if (blancoEsCero && std::all_of(campoLeido.begin(), campoLeido.end(), esBlanco))
            return QString(ancho, QLatin1Char('0'));
        // Any other field shorter than its width ends the read here, because falla always throws.
        if (campoLeido.size() < ancho)
            falla(QStringLiteral("falta %1").arg(QString::fromUtf8(que)));
        // A code padded with leading blanks is left-filled with "0" to its width; only such a
        // code is copied.
        QByteArray relleno;
        QByteArrayView c = campoLeido;
        // Example with width 4: "  12" becomes "0012". The loop stops at the first non-blank byte,
        // which exists because the field is not all blanks.
        if (!c.isEmpty() && c.front() == ' ' && !std::all_of(c.begin(), c.end(), esBlanco)) {
            relleno = c.toByteArray();
            for (qsizetype i = 0; relleno.at(i) == ' '; ++i)
                relleno[i] = '0';
            c = relleno;
        }
        // Blanks in the middle or at the end are not filled and fail this check.
        if (!sonCifras(c))
            falla(QStringLiteral("%1 «%2» no es numérico").arg(QString::fromUtf8(que), os::fromAnsi(c)));
        return QString::fromLatin1(c);
    }

    QDate fecha(int desde, const char *que) const
    {
        const QByteArrayView c = campo(desde, desde + 5);
        if (c.size() < 6)
            falla(QStringLiteral("falta %1").arg(QString::fromUtf8(que)));
        // Year, month and day of two digits each; every year falls in 2000 to 2099.
        const QDate d = sonCifras(c) ? QDate(2000 + numero(c.sliced(0, 2)), int(numero(c.sliced(2, 2))), int(numero(c.sliced(4, 2))))
                                     : QDate();
        if (!d.isValid())
            falla(QStringLiteral("%1 «%2» no es una fecha válida").arg(QString::fromUtf8(que), os::fromAnsi(c)));
        return d;
    }

    // An amount in cents, 14 digits.
    db::Currency importe(int desde, const char *que) const
    {
        const QByteArrayView c = campo(desde, desde + 13);
        if (c.size() < 14)
            falla(QStringLiteral("falta %1").arg(QString::fromUtf8(que)));
        if (!sonCifras(c))
            falla(QStringLiteral("%1 «%2» no es numérico").arg(QString::fromUtf8(que), os::fromAnsi(c)));
        // The 14 digits are read as a whole number and multiplied by 100 into Currency's raw
        // value; for example, 00000000012345 gives raw 1234500.
        return db::Currency::fromRaw(numero(c) * 100);
    }

    bool empiezaPor(const char *tipo) const { return bytes_.startsWith(tipo); }
    // A position past the end of the line gives false, so a missing debit/credit mark puts the
    // amount on the credit side.
    bool es(int posicion, char c) const { return posicion <= bytes_.size() && bytes_[posicion - 1] == c; }

    [[noreturn]] void falla(const QString &motivo) const
    {
        throw ErrorCsb43(QStringLiteral("Error en la línea %1 del fichero CSB 43: %2").arg(numero_).arg(motivo).toStdString());
    }

private:
    // What QChar::isSpace takes of the code page's characters.
    static bool esBlanco(char x)
    {
        const auto b = static_cast<unsigned char>(x);
        // Besides the space, it accepts tab through carriage return (0x09 to 0x0D) and the
        // no-break byte 0xA0.
        return b == 0x20 || (b >= 0x09 && b <= 0x0D) || b == 0xA0;
    }
    static bool sonCifras(QByteArrayView c)
    {
        for (char x : c) {
            if (x < '0' || x > '9')
                return false;
        }
        // An empty field is not a number.
        return !c.isEmpty();
    }
    static qint64 numero(QByteArrayView c)
    {
        qint64 n = 0;
        for (char x : c)
            n = n * 10 + (x - '0');
        return n;
    }

    QByteArrayView bytes_;
    int numero_;
};

CabeceraCsb43 leeCabecera(const Linea &l, int numero)
{
    CabeceraCsb43 c;
    c.linea = numero;
    c.banco = l.codigo(3, 6, "el banco");
    c.sucursal = l.codigo(7, 10, "la sucursal");
    c.cuenta = l.codigo(11, 20, "la cuenta");
    c.fechaInicio = l.fecha(21, "la fecha de inicio");
    c.fechaFin = l.fecha(27, "la fecha de fin");
    // Only '1' in position 33 puts the opening balance on the debit side; any other value puts it
    // on the credit side.
    const bool debe = l.es(33, '1');
    const db::Currency saldo = l.importe(34, "el saldo inicial");
    (debe ? c.saldoDebe : c.saldoHaber) = saldo;
    c.nombreCliente = l.texto(52, 77);
    return c;
}

MovimientoCsb43 leeMovimiento(const Linea &l, int numero)
{
    MovimientoCsb43 m;
    m.linea = numero;
    // A blank origin office is accepted as "0000"; the other codes must be present.
    m.banco = l.codigo(7, 10, "la oficina de origen", true);
    m.fechaOperacion = l.fecha(11, "la fecha de operación");
    m.fechaValor = l.fecha(17, "la fecha valor");
    m.codConcepto = l.codigo(23, 24, "el concepto común");
    const bool debe = l.es(28, '1');
    const db::Currency importe = l.importe(29, "el importe");
    (debe ? m.importeDebe : m.importeHaber) = importe;
    m.numDoc = l.texto(43, 52);
    m.referencia1 = l.texto(53, 64);
    m.referencia2 = l.texto(65, 80);
    return m;
}

}  // namespace

ErrorFormatoCsb43::ErrorFormatoCsb43() : ErrorCsb43("El fichero no tiene el formato CSB 43") {}

bool EsFicheroCsb43(const QString &fichero)
{
    QFile f(fichero);
    os::openForReading(f);
    QByteArray linea;
    // False for an empty file, or when the first line does not start with "11".
    return os::readLine(f, linea) && linea.startsWith("11");
}

void LeeCsb43(const QString &fichero, const std::function<void(const CabeceraCsb43 &)> &cadaCabecera,
              const std::function<void(const MovimientoCsb43 &)> &cadaMovimiento)
{
    QFile f(fichero);
    os::openForReading(f);
    os::LineReader lector(f);
    QByteArrayView bytes;
    int numero = 0;
    MovimientoCsb43 pendiente;  // waits for the line after it, its concept
    bool hayPendiente = false;
    auto entrega = [&] {
        // With no 23 line after the movement, the second reference becomes its concept.
        if (pendiente.desConcepto.isEmpty())
            pendiente.desConcepto = pendiente.referencia2;
        // An empty callback is skipped, so a caller can ask for headers only or for movements
        // only.
        if (cadaMovimiento)
            cadaMovimiento(pendiente);
        hayPendiente = false;
    };
    while (lector.next(bytes)) {
        ++numero;
        const Linea l(bytes, numero);
        if (numero == 1 && !l.empiezaPor("11"))
            throw ErrorFormatoCsb43();
        // A held movement is always delivered before the current line is handled. Only a 23 line
        // is consumed as its concept; any other line is then processed normally.
        if (hayPendiente) {
            const bool concepto = l.empiezaPor("23");
            if (concepto)
                pendiente.desConcepto = l.texto(5, 54);
            entrega();
            if (concepto)
                continue;
        }
        // Lines of any other type, such as totals or the end-of-file record, are ignored.
        if (l.empiezaPor("11")) {
            const CabeceraCsb43 c = leeCabecera(l, numero);
            if (cadaCabecera)
                cadaCabecera(c);
        } else if (l.empiezaPor("22")) {
            pendiente = leeMovimiento(l, numero);
            hayPendiente = true;
        }
    }
    // A file with no lines is reported as a format error rather than read as empty.
    if (numero == 0)
        throw ErrorFormatoCsb43();
    // The last movement has no line after it, so it is delivered here.
    if (hayPendiente)
        entrega();
}
