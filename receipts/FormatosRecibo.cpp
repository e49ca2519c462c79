/*
 * Keeps one fixed table pairing each receipt-format caption with its layout name. The captions are
 * listed in table order, and a caption is mapped back to its layout by exact match.
 */
#include "receipts/FormatosRecibo.h"

#include <array>
#include <utility>

namespace {
struct Formato {
    const char16_t *titulo;
    const char16_t *modelo;
};
constexpr std::array<Formato, 5> kFormatos{{
    {u"Laser Cobro en Banco CSB57", u"aso_recibo57"},
    {u"Laser sin bordes", u"aso_recibosimple"},
    {u"Laser con bordes", u"aso_recibobordes"},
    {u"Laser Formato A4", u"aso_reciboA4"},
    {u"Matricial Standard", u"ReciboMatricial"},
}};
}  // namespace

QStringList FormatosRecibo()
{
    QStringList titulos;
    for (const Formato &f : kFormatos)
        titulos << QString::fromUtf16(f.titulo);
    return titulos;
}

QString ModeloFormatoRecibo(const QString &titulo)
{
    // The comparison is exact, so a caption differing in case or spacing finds nothing and gives
    // an empty string.
    for (const Formato &f : kFormatos)
        if (titulo == QString::fromUtf16(f.titulo))
            return QString::fromUtf16(f.modelo);
    return {};
}
