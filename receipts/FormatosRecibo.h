#pragma once
// The receipt formats the bulk printing offers and the receipt layout each one prints
// with; the mailing of receipts offers the same list.
#include <QString>
#include <QStringList>

// The "Formato Recibos" captions, in the order they are offered (the first is the default).
QStringList FormatosRecibo();

// The layout (informes/NAME.fr3) of a caption of FormatosRecibo(); empty for any other text.
QString ModeloFormatoRecibo(const QString &titulo);
