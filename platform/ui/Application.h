#pragma once
// The program's QApplication: an exception that escapes any event handler (a slot a
// window connected itself, a paint, a timer) ends that command and its text shows in the
// standard error box (ui::showError); the program goes on. db::Abort ends it silently.
// It speaks Spanish in Qt's own dialogs and draws its commands from the program's icon
// theme, whatever the desktop's.
#include <QApplication>
#include <QIcon>

namespace ui {

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Loads Qt's Spanish texts (qtbase_es from Qt's translations folder) into the application;
// false when they are not installed.
bool installSpanishTranslations();

// Qt's own views (the dates of the file dialogs) format with the system's locale, which
// Qt reads from the environment: called before the application is made, the session's
// date and time formats become Spain's whatever the desktop speaks. Numbers, and what
// the C library reads and writes, keep the session's.
void useSpanishSystemLocale();

// The icon theme the program's pictures come from (Debian's breeze-icon-theme).
inline constexpr const char *kIconTheme = "breeze";
void useIconTheme();
// A picture of the program's icon theme by its name ("document-save"); the theme is set
// first when it is not.
QIcon themeIcon(const QString &name);

}  // namespace ui
