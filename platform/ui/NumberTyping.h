#pragma once
// What a number control takes as a person types: a sign in front, digits, the decimal
// comma and the thousands point. Anything else (a letter, say) is refused at the keystroke
// and in a paste, so it never reaches the field; a text that is still no number (a lone
// sign) is left for the post to refuse.
class QLineEdit;

namespace ui {

void acceptNumberTyping(QLineEdit *edit);

}  // namespace ui
