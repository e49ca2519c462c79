#pragma once
// The format settings of the program: Spanish numbers and dates, euros.
#include <QChar>
#include <QString>

struct TFormatSettings {
    QString CurrencyString = QStringLiteral("€");
    int CurrencyDecimals = 2;
    QChar DecimalSeparator = QLatin1Char(',');
    QChar ThousandSeparator = QLatin1Char('.');
    QString ShortDateFormat = QStringLiteral("dd/MM/yyyy");
};
extern TFormatSettings FormatSettings;

// Sets the user's locale as the default one (start-up).
void CargaFormatosUsuario();
// The main window's settings, every time it becomes active: "€", two decimals, "," and ".".
void AplicaFormatos();
