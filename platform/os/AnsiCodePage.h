#pragma once
// The Windows ANSI code page of Western Europe (1252), in which the banks' text files and
// the program's own exchange files are written.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace os {

QString fromAnsi(QByteArrayView bytes);

// Characters the code page cannot hold become "?".
QByteArray toAnsi(QStringView text);

// The text as it reads back after a trip through the code page: every character the code
// page cannot hold becomes "?".
QString keepAnsi(QStringView text);

}  // namespace os
