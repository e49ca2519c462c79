#include "platform/ui/Application.h"

#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"

#include <QLibraryInfo>
#include <QStandardPaths>
#include <QHash>
#include <QTranslator>

namespace ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    installSpanishTranslations();
    useIconTheme();
    // Every window, a plain widget shown first included, opens inside the screen.
    keepWindowsOnScreen();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool result = false;
    guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

namespace {

// Texts of Qt's file dialogs that Qt's Spanish catalogue leaves in English. Installed before
// the catalogue, so it is asked only for what the catalogue does not translate.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 && qstrcmp(context, "QFileSystemModel") != 0)
            return {};
        static const QHash<QByteArray, const char *> texts{
            {"Folder", "Carpeta"}, {"File Folder", "Carpeta"}, {"Drive", "Unidad"}, {"File", "Archivo"},
            {"%1 File", "Archivo %1"}, {"Alias", "Alias"}, {"Shortcut", "Acceso directo"}, {"Unknown", "Desconocido"}};
        const auto it = texts.constFind(QByteArray(source));
        return it == texts.cend() ? QString() : QString::fromUtf8(it.value());
    }
};

}  // namespace

bool installSpanishTranslations()
{
    static QTranslator *qt = nullptr;
    if (qt)
        return true;
    QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    qt = t;
    return true;
}

void useSpanishSystemLocale()
{
    // LC_ALL would hide the one category changed: what it held goes to the others.
    const QByteArray todo = qgetenv("LC_ALL");
    if (!todo.isEmpty()) {
        for (const char *c : {"LC_CTYPE", "LC_NUMERIC", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LANG"})
            if (!qEnvironmentVariableIsSet(c))
                qputenv(c, todo);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "es_ES.UTF-8");
}

void useIconTheme()
{
    if (QIcon::themeName() == QLatin1String(kIconTheme))
        return;
    // Not every platform plugin (offscreen, a bare X session) names the system's icon
    // folders: the XDG data folders' "icons" are searched too.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &p :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!paths.contains(p))
            paths << p;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QString::fromLatin1(kIconTheme));
}

QIcon themeIcon(const QString &name)
{
    useIconTheme();
    return QIcon::fromTheme(name);
}

}  // namespace ui
