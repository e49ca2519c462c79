#include "receipts/Csb43.h"

#include "platform/os/AnsiCodePage.h"
#include "platform/os/TextFile.h"

#include <QFile>

namespace {

class Linea {
public:
    Linea(const QString &texto, int numero) : texto_(texto), numero_(numero) {}

    // Positions are 1-based and inclusive, as the norm gives them.
    QString campo(int desde, int hasta) const { return texto_.mid(desde - 1, hasta - desde + 1); }
    QString texto(int desde, int hasta) const
    {
        QString t = campo(desde, hasta);
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
        return t;
    }

    // A code padded with leading blanks is left-filled with "0" to its width.
    QString codigo(int desde, int hasta, const char *que, bool blancoEsCero = false) const
    {
        QString c = campo(desde, hasta);
        const int ancho = hasta - desde + 1;
        if (blancoEsCero && c.trimmed().isEmpty())
            return QString(ancho, QLatin1Char('0'));
        if (c.size() < ancho)
            falla(QStringLiteral("falta %1").arg(QString::fromUtf8(que)));
        if (!c.trimmed().isEmpty())
            for (qsizetype i = 0; c.at(i) == QLatin1Char(' '); ++i)
                c[i] = QLatin1Char('0');
        if (!sonCifras(c))
            falla(QStringLiteral("%1 «%2» no es numérico").arg(QString::fromUtf8(que), c));
        return c;
    }

    QDate fecha(int desde, const char *que) const
    {
        const QString c = campo(desde, desde + 5);
        if (c.size() < 6)
            falla(QStringLiteral("falta %1").arg(QString::fromUtf8(que)));
        // Year, month and day of two digits each; every year falls in 2000 to 2099.
        const QDate d = sonCifras(c) ? QDate(2000 + c.left(2).toInt(), c.mid(2, 2).toInt(), c.mid(4, 2).toInt()) : QDate();
        if (!d.isValid())
            falla(QStringLiteral("%1 «%2» no es una fecha válida").arg(QString::fromUtf8(que), c));
        return d;
    }

    // An amount in cents, 14 digits.
    db::Currency importe(int desde, const char *que) const
    {
        const QString c = codigo(desde, desde + 13, que);
        return db::Currency::fromRaw(c.toLongLong() * 100);
    }

    bool empiezaPor(const char *tipo) const { return texto_.startsWith(QLatin1String(tipo)); }

    [[noreturn]] void falla(const QString &motivo) const
    {
        throw ErrorCsb43(QStringLiteral("Error en la línea %1 del fichero CSB 43: %2").arg(numero_).arg(motivo).toStdString());
    }

private:
    static bool sonCifras(const QString &c)
    {
        for (QChar x : c) {
            if (x < QLatin1Char('0') || x > QLatin1Char('9'))
                return false;
        }
        return !c.isEmpty();
    }

    QString texto_;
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
    const bool debe = l.campo(33, 33) == QLatin1String("1");
    const db::Currency saldo = l.importe(34, "el saldo inicial");
    (debe ? c.saldoDebe : c.saldoHaber) = saldo;
    c.nombreCliente = l.texto(52, 77);
    return c;
}

MovimientoCsb43 leeMovimiento(const Linea &l, int numero)
{
    MovimientoCsb43 m;
    m.linea = numero;
    m.banco = l.codigo(7, 10, "la oficina de origen", true);
    m.fechaOperacion = l.fecha(11, "la fecha de operación");
    m.fechaValor = l.fecha(17, "la fecha valor");
    m.codConcepto = l.codigo(23, 24, "el concepto común");
    const bool debe = l.campo(28, 28) == QLatin1String("1");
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
    return os::readLine(f, linea) && linea.startsWith("11");
}

void LeeCsb43(const QString &fichero, const std::function<void(const CabeceraCsb43 &)> &cadaCabecera,
              const std::function<void(const MovimientoCsb43 &)> &cadaMovimiento)
{
    QFile f(fichero);
    os::openForReading(f);
    QByteArray bytes;
    int numero = 0;
    MovimientoCsb43 pendiente;  // waits for the line after it, its concept
    bool hayPendiente = false;
    auto entrega = [&] {
        if (pendiente.desConcepto.isEmpty())
            pendiente.desConcepto = pendiente.referencia2;
        if (cadaMovimiento)
            cadaMovimiento(pendiente);
        hayPendiente = false;
    };
    while (os::readLine(f, bytes)) {
        ++numero;
        const Linea l(os::fromAnsi(bytes), numero);
        if (numero == 1 && !l.empiezaPor("11"))
            throw ErrorFormatoCsb43();
        if (hayPendiente) {
            const bool concepto = l.empiezaPor("23");
            if (concepto)
                pendiente.desConcepto = l.texto(5, 54);
            entrega();
            if (concepto)
                continue;
        }
        if (l.empiezaPor("11")) {
            const CabeceraCsb43 c = leeCabecera(l, numero);
            if (cadaCabecera)
                cadaCabecera(c);
        } else if (l.empiezaPor("22")) {
            pendiente = leeMovimiento(l, numero);
            hayPendiente = true;
        }
    }
    if (numero == 0)
        throw ErrorFormatoCsb43();
    if (hayPendiente)
        entrega();
}
