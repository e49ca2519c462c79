#include "platform/ui/Interaction.h"

#include "platform/db/DbError.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QUrl>
#include <exception>

namespace ui {
namespace {

Answerer *installed = nullptr;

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
    switch (r.mode) {
    case FileRequest::Open:
        return QFileDialog::getOpenFileName(parent, r.caption, r.directory, r.filter);
    case FileRequest::Save:
        return QFileDialog::getSaveFileName(parent, r.caption, r.directory, r.filter);
    case FileRequest::Folder:
        return QFileDialog::getExistingDirectory(parent, r.caption, r.directory);
    }
    return {};
}

bool DesktopAnswerer::openWithDesktop(const QString &target)
{
    // A bare path (absolute or relative) is a file; anything with a scheme is a URL.
    const QUrl url = QFileInfo::exists(target) || QDir::isAbsolutePath(target)
                         ? QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath())
                         : QUrl(target, QUrl::StrictMode);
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

int showMessage(const MessageRequest &request, const std::function<int()> &show)
{
    return answerer().message(request, show);
}

void showError(const QString &text)
{
    answerer().errorBox(text);
}

int runModal(QDialog &dialog)
{
    return answerer().modal(dialog);
}

QString openFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return answerer().fileName(parent, {FileRequest::Open, caption, directory, filter});
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return answerer().fileName(parent, {FileRequest::Save, caption, directory, filter});
}

QString folderName(QWidget *parent, const QString &caption, const QString &directory)
{
    return answerer().fileName(parent, {FileRequest::Folder, caption, directory, {}});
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
