#pragma once
// Old compound-file Word documents (.doc) to .docx, through LibreOffice headless when it is
// installed, with a private profile so that a running LibreOffice of the user is not disturbed;
// and whether a word processor still has a document open.
#include <QString>

namespace word {

bool docConversionAvailable();
// Throws WordError with a Spanish text when LibreOffice is missing or the conversion fails.
void convertDocToDocx(const QString &source, const QString &target);

// True while a word processor holds the document open: LibreOffice keeps ".~lock.NAME#" and
// Word "~$" and the name without its first two letters beside it until it closes the file.
bool heldByWordProcessor(const QString &file);

}  // namespace word
