#include "core/Formatos.h"

#include <QLocale>

TFormatSettings FormatSettings;

void CargaFormatosUsuario()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

void AplicaFormatos()
{
    FormatSettings.CurrencyString = QStringLiteral("€");
    FormatSettings.CurrencyDecimals = 2;
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    FormatSettings.ThousandSeparator = QLatin1Char('.');
}
