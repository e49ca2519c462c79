#pragma once
// Reading back the PDF files the receipt prints write: their text through pdftotext.
#include <QString>

#include "support/BasesDePrueba.h"

namespace prueba {

inline QString textoPdf(const QString &pdf)
{
    QString salida;
    ejecuta(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &salida);
    return salida;
}

}  // namespace prueba

#include <ostream>
// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
