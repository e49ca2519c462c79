#include "receipts/Devoluciones.h"

#include "platform/os/AnsiCodePage.h"
#include "platform/os/TextFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QHash>
#include <QXmlStreamReader>
#include <optional>
#include <stdexcept>

namespace {

// Text that is neither UTF-8 nor UTF-16/32 (which hold NUL bytes) is in the ANSI code
// page, whatever its declaration says: banks do not always write the encoding they declare.
bool EnAnsi(const QByteArray &datos)
{
    if (datos.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString texto = utf8.decode(datos);
    return utf8.hasError();
}

// An end-to-end identifier holds at most 35 characters; a longer one is passed cut there
// and marked, so that no caller carries a hostile length further and none is read as a
// shorter, valid reference.
constexpr int kLargoIdentificador = 35;

QString Acotada(const QString &referencia)
{
    if (referencia.size() <= kLargoIdentificador)
        return referencia;
    return referencia.left(kLargoIdentificador) + QChar(0x2026);
}

}  // namespace

void LeeDevoluciones(const QString &fichero, const std::function<void(const QString &, const QString &)> &cadaDevolucion)
{
    QFile f(fichero);
    os::openForReading(f);
    const QByteArray datos = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        throw std::runtime_error(QStringLiteral("No se puede leer el fichero %1: %2")
                                     .arg(fichero, f.errorString()).toStdString());
    }
    QXmlStreamReader xml = EnAnsi(datos) ? QXmlStreamReader(os::fromAnsi(datos)) : QXmlStreamReader(datos);
    bool empezado = false;
    // A reference is handed on when the element holding it ends, with the reason read
    // after it there; a file broken off hands on what it had read.
    int profundidad = 0, bloque = -1, razon = -1;
    std::optional<QString> pendiente;
    QString motivo;
    auto suelta = [&] {
        if (pendiente)
            cadaDevolucion(*pendiente, motivo);
        pendiente.reset();
        motivo.clear();
        bloque = razon = -1;
    };
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::EndElement) {
            if (profundidad == razon)
                razon = -1;
            if (pendiente && profundidad == bloque)
                suelta();
            --profundidad;
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        ++profundidad;
        empezado = true;
        if (xml.name() == QLatin1String("OrgnlEndToEndId")) {
            suelta();
            const QString referencia = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            --profundidad;  // its end was read with its text
            if (xml.hasError())
                break;
            pendiente = Acotada(referencia);
            bloque = profundidad;
        } else if (xml.name() == QLatin1String("Rsn")) {
            razon = profundidad;
        } else if (pendiente && razon >= 0 && (xml.name() == QLatin1String("Cd") || xml.name() == QLatin1String("Prtry"))) {
            const QString codigo = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            --profundidad;
            if (xml.hasError())
                break;
            if (motivo.isEmpty())
                motivo = codigo;
        }
    }
    suelta();
    if (xml.hasError() && empezado) {
        throw std::runtime_error(QStringLiteral("El fichero de devoluciones %1 está incompleto o dañado "
                                                "(línea %2): %3")
                                     .arg(fichero).arg(xml.lineNumber()).arg(xml.errorString())
                                     .toStdString());
    }
}

void LeeReferenciasDevueltas(const QString &fichero, const std::function<void(const QString &)> &cadaReferencia)
{
    LeeDevoluciones(fichero, [&](const QString &referencia, const QString &) { cadaReferencia(referencia); });
}

QString MotivoDevolucion(const QString &codigo)
{
    // The reason codes of SEPA direct-debit returns and rejections, as Spanish banks name them.
    static const QHash<QString, const char *> kMotivos{
        {"AC01", "Cuenta incorrecta"},
        {"AC04", "Cuenta cancelada"},
        {"AC06", "Cuenta bloqueada"},
        {"AC13", "Cuenta de consumidor"},
        {"AG01", "Operación no permitida en la cuenta"},
        {"AG02", "Código de operación no válido"},
        {"AM04", "Fondos insuficientes"},
        {"AM05", "Adeudo duplicado"},
        {"BE05", "Acreedor no identificado"},
        {"CNOR", "Entidad del acreedor no registrada"},
        {"DNOR", "Entidad del deudor no registrada"},
        {"FF01", "Formato de fichero no válido"},
        {"MD01", "Sin mandato"},
        {"MD02", "Datos del mandato incompletos o erróneos"},
        {"MD06", "Devolución solicitada por el deudor"},
        {"MD07", "Deudor fallecido"},
        {"MS02", "Motivo no indicado por el deudor"},
        {"MS03", "Motivo no indicado por la entidad"},
        {"RC01", "BIC incorrecto"},
        {"RR01", "Falta la identificación del deudor"},
        {"RR02", "Falta el nombre o la dirección del deudor"},
        {"RR03", "Falta el nombre o la dirección del acreedor"},
        {"RR04", "Motivos regulatorios"},
        {"SL01", "Servicio específico de la entidad del deudor"},
    };
    const QString c = codigo.trimmed().toUpper();
    if (c.isEmpty())
        return QStringLiteral("Incorriente");
    const auto it = kMotivos.constFind(c);
    // MOTIVODEVOLUCION holds 45 characters.
    return (it == kMotivos.cend() ? c : c + u' ' + QString::fromUtf8(it.value())).left(45);
}

QStringList ReferenciasDevueltas(const QString &fichero)
{
    QStringList referencias;
    LeeReferenciasDevueltas(fichero, [&](const QString &r) { referencias << r; });
    return referencias;
}
