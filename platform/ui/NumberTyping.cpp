/*
 * Restricts a line edit to an optional leading sign followed by digits, points and commas.
 */
#include "platform/ui/NumberTyping.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace ui {

void acceptNumberTyping(QLineEdit *edit)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[0-9.,]*")), edit));
}

}  // namespace ui
