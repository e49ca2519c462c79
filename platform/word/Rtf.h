#pragma once
// RTF, as the rich-text fields of the program store it: a reader into paragraphs of runs and a
// writer back. Character formatting (bold, italic, underline, strike, size, font, colour,
// background colour: read from \highlight, \chcbpat or \cb, written as \highlight) and
// paragraph alignment and indents are kept; pictures, tables and styles are not.
#include "platform/word/RichText.h"

#include <QByteArray>

namespace word {

// Text that does not begin with "{\rtf" is read as plain text, one paragraph per line.
RichText readRtf(const QByteArray &data);
QByteArray writeRtf(const RichText &text);

}  // namespace word
