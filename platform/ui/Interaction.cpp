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
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <memory>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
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

// A name saved without an extension takes the one its filter names ("Calendario (*.ics)"),
// as the clerk expects of a dialog that offered only that kind of file.
QString withFilterSuffix(const QString &chosen, const QString &filter)
{
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? chosen + u'.' + m.captured(1) : chosen;
}

QString ask(QWidget *parent, FileRequest request)
{
    request.directory = startIn(request.directory);
    QString chosen = answerer().fileName(parent, request);
    if (request.mode == FileRequest::Save)
        chosen = withFilterSuffix(chosen, request.filter);
    return remember(request.mode, chosen);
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

QFileDialog *makeFileDialog(QWidget *parent, const FileRequest &r)
{
    auto *d = new QFileDialog(parent, r.caption, r.directory, r.filter);
    d->setObjectName(QStringLiteral("dlgFichero"));
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    switch (r.mode) {
    case FileRequest::Open:
        d->setAcceptMode(QFileDialog::AcceptOpen);
        d->setFileMode(QFileDialog::ExistingFile);
        break;
    case FileRequest::Save:
        d->setAcceptMode(QFileDialog::AcceptSave);
        d->setFileMode(QFileDialog::AnyFile);
        break;
    case FileRequest::Folder:
        d->setAcceptMode(QFileDialog::AcceptOpen);
        d->setFileMode(QFileDialog::Directory);
        d->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    // The detail view's columns follow their headings and what the folder holds.
    auto ajusta = [d] {
        for (QHeaderView *h : d->findChildren<QHeaderView *>()) {
            h->setMinimumSectionSize(0);
            for (int i = 0; i < h->count(); ++i) {
                const QString t = h->model() ? h->model()->headerData(i, h->orientation()).toString() : QString();
                const int titulo = h->fontMetrics().horizontalAdvance(t) + 3 * h->style()->pixelMetric(QStyle::PM_HeaderMargin) + 16;
                h->resizeSection(i, qMax(qMax(h->sectionSizeHint(i), titulo), h->sectionSize(i)));
            }
        }
    };
    QObject::connect(d, &QFileDialog::directoryEntered, d, ajusta);
    if (auto *m = d->findChild<QFileSystemModel *>())
        QObject::connect(m, &QFileSystemModel::directoryLoaded, d, ajusta);
    ajusta();
    return d;
}

QString DesktopAnswerer::fileName(QWidget *parent, const FileRequest &r)
{
    QString chosen;
    std::unique_ptr<QFileDialog> d(makeFileDialog(parent, r));
    if (runModal(*d) == QDialog::Accepted && !d->selectedFiles().isEmpty())
        chosen = d->selectedFiles().constFirst();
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
    // The window in front takes the input: a modal one before the merely active one.
    QWidget *opener = QApplication::activeModalWidget();
    if (!opener || opener == &window || !opener->isVisible())
        opener = QApplication::activeWindow();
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
    // Centred on its opener at its own size, as Qt would size it on showing, unless its
    // code placed it (or it fills the screen).
    if (!dialog.isVisible() && !dialog.testAttribute(Qt::WA_Moved) &&
        !(dialog.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        dialog.ensurePolished();
        if (!dialog.testAttribute(Qt::WA_Resized))
            dialog.adjustSize();
        centerOnOpener(&dialog);
        // Again once shown, when its frame is known.
        dialog.setProperty(kCentreOnShow, true);
    }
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
