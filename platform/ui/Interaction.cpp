#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"

#include "platform/db/DbError.h"
#include "platform/os/DesktopPrograms.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>
#include <exception>

namespace ui {
namespace {

Answerer *installed = nullptr;
QString lastFolder;

// An empty start becomes the working folder; a bare file name goes into it. A folder or a
// path the caller gave is kept.
QString startIn(const QString &directory)
{
    if (directory.isEmpty())
        return workingFolder();
    if (QDir::isRelativePath(directory) && !directory.contains(QLatin1Char('/')))
        return QDir(workingFolder()).filePath(directory);
    return directory;
}

QString remember(const FileRequest::Mode mode, const QString &chosen)
{
    if (chosen.isEmpty())
        return chosen;
    const QFileInfo f(chosen);
    const QString folder = mode == FileRequest::Folder ? f.absoluteFilePath() : f.absolutePath();
    if (QFileInfo(folder).isDir())
        lastFolder = folder;
    return chosen;
}

QString ask(QWidget *parent, FileRequest request)
{
    request.directory = startIn(request.directory);
    return remember(request.mode, answerer().fileName(parent, request));
}

DesktopAnswerer &desktop()
{
    static DesktopAnswerer d;
    return d;
}

// A function's own static: set by the program's static initialisers, whatever their order.
std::function<int(const MessageRequest &)> &programBox()
{
    static std::function<int(const MessageRequest &)> box;
    return box;
}

}  // namespace

void setMessageBox(std::function<int(const MessageRequest &)> box)
{
    programBox() = std::move(box);
}

int messageBox(const MessageRequest &request)
{
    if (programBox())
        return programBox()(request);
    QMessageBox box(request.kind == 1 ? QMessageBox::Critical : QMessageBox::Information,
                    QApplication::applicationName(), request.text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
    return 1;
}

int DesktopAnswerer::message(const MessageRequest &, const std::function<int()> &show)
{
    return show();
}

void DesktopAnswerer::errorBox(const QString &text)
{
    messageBox({text, 1, 4});  // an error, with its one button
}

int DesktopAnswerer::modal(QDialog &dialog)
{
    return dialog.exec();
}

QString DesktopAnswerer::fileName(QWidget *parent, const FileRequest &r)
{
    QString chosen;
    switch (r.mode) {
    case FileRequest::Open:
        chosen = QFileDialog::getOpenFileName(parent, r.caption, r.directory, r.filter);
        break;
    case FileRequest::Save:
        chosen = QFileDialog::getSaveFileName(parent, r.caption, r.directory, r.filter);
        break;
    case FileRequest::Folder:
        chosen = QFileDialog::getExistingDirectory(parent, r.caption, r.directory);
        break;
    }
    // Qt's print dialog proposes its "print to file" name in the working folder.
    if (!chosen.isEmpty()) {
        const QFileInfo f(chosen);
        QDir::setCurrent(r.mode == FileRequest::Folder ? f.absoluteFilePath() : f.absolutePath());
    }
    return chosen;
}

bool DesktopAnswerer::openWithDesktop(const QString &target)
{
    // A bare path (absolute or relative) is a file; anything with a scheme is a URL.
    const QUrl url = QFileInfo::exists(target) || QDir::isAbsolutePath(target)
                         ? QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath())
                         : QUrl(target, QUrl::StrictMode);
    // xdg-open starts whether or not a program takes the file: ask first.
    if (url.isLocalFile() && !os::desktopCanOpen(url.toLocalFile()))
        return false;
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool DesktopAnswerer::startProgram(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    return p.startDetached();
}

void setAnswerer(Answerer *a)
{
    installed = a;
}

Answerer &answerer()
{
    return installed ? *installed : desktop();
}

std::function<void()> &beforeMessage()
{
    static std::function<void()> hook;
    return hook;
}

void setBeforeMessage(std::function<void()> hook)
{
    beforeMessage() = std::move(hook);
}

int showMessage(const MessageRequest &request, const std::function<int()> &show)
{
    if (beforeMessage())
        beforeMessage()();
    return answerer().message(request, show);
}

void showError(const QString &text)
{
    if (beforeMessage())
        beforeMessage()();
    answerer().errorBox(text);
}

void inFrontOfOpener(QWidget &window)
{
    if (window.parentWidget())
        return;  // a window with a parent already stands over it
    QWidget *opener = QApplication::activeWindow();
    if (!opener || opener == &window) {
        opener = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &window && w->isVisible() && w->inherits("QMainWindow")) {
                opener = w;
                break;
            }
    }
    if (!opener)
        return;
    window.winId();  // the native window, to be given its opener
    if (QWindow *h = window.windowHandle())
        h->setTransientParent(opener->window()->windowHandle());
}

int runModal(QDialog &dialog)
{
    inFrontOfOpener(dialog);
    keepWindowsOnScreen();
    return answerer().modal(dialog);
}

QString workingFolder()
{
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        return lastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void forgetWorkingFolder()
{
    lastFolder.clear();
}

QString openFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return ask(parent, {FileRequest::Open, caption, directory, filter});
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return ask(parent, {FileRequest::Save, caption, directory, filter});
}

QString folderName(QWidget *parent, const QString &caption, const QString &directory)
{
    return ask(parent, {FileRequest::Folder, caption, directory, {}});
}

bool openWithDesktop(const QString &fileOrUrl)
{
    return answerer().openWithDesktop(fileOrUrl);
}

bool startProgram(const QString &program, const QStringList &arguments)
{
    return answerer().startProgram(program, arguments);
}

QString currentExceptionText()
{
    try {
        throw;
    } catch (const db::DbError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Error desconocido");
    }
}

void guarded(const std::function<void()> &command) noexcept
{
    try {
        command();
    } catch (const db::Abort &) {
        // A handler stopped the command on purpose; it has said why, if anything.
    } catch (...) {
        const QString text = currentExceptionText();
        try {
            showError(text);
        } catch (...) {
            // A failing error box must not take the program down with it.
        }
    }
}

}  // namespace ui
