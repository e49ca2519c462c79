/*
 * Turns a receipt's amounts, cancellation date and displayed row texts into the status line and
 * the row colours the receipts windows use, with no widget involved.
 */
#include "receipts/EstadoRecibo.h"

#include "platform/ui/Formats.h"

QString LineaEstadoRecibo(double importe, double pagado, const QDate &fechaBaja)
{
    if (fechaBaja.isValid())
        return QStringLiteral("RECIBO DADO DE BAJA: ") + ui::formatDate(fechaBaja);
    // Both amounts become currency before subtracting, so the zero test is made on the currency
    // difference, not on a difference of doubles.
    const db::Currency deuda = db::toCurrency(importe) - db::toCurrency(pagado);
    if (deuda.value == 0)
        return QStringLiteral("RECIBO PAGADO TOTALMENTE");
    return QStringLiteral("DEUDA PENDIENTE: ") + ui::formatNumber(deuda.roundedToCents().toDouble(), 2);
}

ui::RowColors ColoresRecibo(const QString &fechaBaja, const QString &devuelto, const QString &importe,
                            const QString &pagado, bool seleccionada)
{
    if (importe.isEmpty())
        return {};
    QColor texto;
    if (!fechaBaja.isEmpty())
        texto = kColorBaja;
    else if (devuelto == QLatin1String("S"))
        texto = kColorDevuelto;
    else if (importe != pagado)
        texto = kColorPendiente;
    // When no rule matched, texto is still a default QColor, which is invalid, so the cell gets no
    // colours.
    if (!texto.isValid())
        return {};
    return {seleccionada ? kFondoSeleccionado : kFondoRecibo, texto};
}
