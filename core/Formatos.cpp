/*
 * Sets the Spanish locale as the process default and writes euro currency, two decimals and
 * comma-decimal, dot-thousand separators into the shared ui::formats() settings.
 */
#include "core/Formatos.h"

#include <QLocale>

#include "platform/ui/Formats.h"

void CargaFormatosUsuario()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

void AplicaFormatos()
{
    ui::FormatSettings &f = ui::formats();
    f.currencyString = QStringLiteral("€");
    f.currencyDecimals = 2;
    f.decimalSeparator = QLatin1Char(',');
    f.thousandSeparator = QLatin1Char('.');
}
