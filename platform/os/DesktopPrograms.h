#pragma once
// Which program the desktop opens a kind of file with. On a freedesktop.org desktop the
// hand-off to "open with" starts xdg-open and succeeds whether or not any program takes the
// file, so the question is asked first (xdg-mime), and a file nothing opens is reported.
#include <QString>

namespace os {

// The desktop entry ("libreoffice-calc.desktop") of the program the desktop opens files of
// that MIME type with; empty when it has none. Asked of xdg-mime, which reads the user's
// and the system's XDG folders as the environment names them.
QString desktopEntryFor(const QString &mimeType);

// False when the desktop certainly has no program for the local file's type; true when it
// has one, or when this system cannot be asked (no xdg-mime: the desktop call decides).
bool desktopCanOpen(const QString &file);

}  // namespace os
