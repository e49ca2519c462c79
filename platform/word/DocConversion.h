#pragma once
// Old compound-file Word documents (.doc) to .docx, through LibreOffice headless when it is
// installed, with a private profile so that a running LibreOffice of the user is not disturbed.
#include <QString>

namespace word {

bool docConversionAvailable();
// Throws WordError with a Spanish text when LibreOffice is missing or the conversion fails.
void convertDocToDocx(const QString &source, const QString &target);

}  // namespace word
