#pragma once
// The person at the screen. Every message box, standard error box, modal window, file
// dialog, "open with the desktop's program" and started program goes through the one
// installed Answerer. The desktop form (the default) shows the real thing; the tests
// install a scripted one (tests/support/Guion.h) so every window runs headless.
//
// Program code never calls QDialog::exec, QFileDialog, QMessageBox or QDesktopServices
// directly: it calls the free functions below.
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QFileDialog;
class QWidget;

namespace ui {

// A message box request, as the program's message box takes it: kind 0..3 (warning,
// error, information, confirmation) and a set of button flags (1 yes, 2 no, 4 ok, 8 cancel).
struct MessageRequest {
    QString text;  // as shown (line breaks already removed)
    int kind = 0;
    int buttons = 0;
};

// A file dialog request.
struct FileRequest {
    enum Mode { Open, Save, Folder };
    Mode mode = Open;
    QString caption;
    QString directory;  // start folder or proposed file name
    QString filter;     // Qt filter text, e.g. "Ficheros XML (*.xml)"
};

// What a wait window shows at one moment (recorded by the scripted answerer).
struct ProgressState {
    QString line1;
    QString line2;
    bool barVisible = false;
    int position = 0;
    int maximum = 0;
};

class Answerer {
public:
    virtual ~Answerer() = default;
    // A message box; `show` shows the real box modally and returns its result.
    virtual int message(const MessageRequest &request, const std::function<int()> &show) = 0;
    // The standard error box for a failure no handler caught.
    virtual void errorBox(const QString &text) = 0;
    // Runs a window modally and returns its result, like QDialog::exec (a window that
    // frees itself on close is freed before this returns).
    virtual int modal(QDialog &dialog) = 0;
    // A file or folder name; empty when the user cancels.
    virtual QString fileName(QWidget *parent, const FileRequest &request) = 0;
    // Opens a file, folder or URL ("mailto:", "https:") with the desktop's program for it.
    virtual bool openWithDesktop(const QString &target) = 0;
    // Starts a program detached, without waiting for it and with its output discarded.
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;
    // A wait window changed what it shows (shown, text or position changed).
    virtual void progress(const ProgressState &state) {}
};

// The real dialogs and desktop services.
class DesktopAnswerer : public Answerer {
public:
    int message(const MessageRequest &request, const std::function<int()> &show) override;
    void errorBox(const QString &text) override;
    int modal(QDialog &dialog) override;
    QString fileName(QWidget *parent, const FileRequest &request) override;
    bool openWithDesktop(const QString &target) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
};

// The file dialog the desktop answerer shows: Qt's own, in the program's locale, its
// columns as wide as their headings and texts.
QFileDialog *makeFileDialog(QWidget *parent, const FileRequest &request);

// The installed answerer; nullptr puts the desktop one back. The caller keeps ownership.
void setAnswerer(Answerer *answerer);
Answerer &answerer();

// The program's own message box (its window, caption and buttons), registered once by the
// program; it returns the result of the button pressed. The desktop's standard error box
// and the platform's own notices show in it. Until one is registered, a plain Qt box.
void setMessageBox(std::function<int(const MessageRequest &)> box);
// Shows the request in that box now (the `show` of a showMessage call).
int messageBox(const MessageRequest &request);

// Runs before every message box and standard error box comes up, scripted or real: the
// wait window hides itself there, so a message never opens behind it.
void setBeforeMessage(std::function<void()> hook);

// --- What program code calls ---------------------------------------------------------
int showMessage(const MessageRequest &request, const std::function<int()> &show);
void showError(const QString &text);
// A modal window opens in front of the window that opened it and centred on it: one
// without a parent is made transient for the modal window in front (else the active
// window, else the program's main window); one its code has placed keeps its place.
int runModal(QDialog &dialog);
void inFrontOfOpener(QWidget &window);
// File dialogs start where the person works: a directory left empty, or a bare proposed
// file name, is taken in the folder of the last file or folder chosen in this run, else
// in the user's documents folder. A chosen name makes its folder the last one; the real
// dialogs also make it the program's working folder, where Qt's print dialog proposes
// the file it prints to.
QString openFileName(QWidget *parent, const QString &caption, const QString &directory = {},
                     const QString &filter = {});
QString saveFileName(QWidget *parent, const QString &caption, const QString &directory = {},
                     const QString &filter = {});
QString folderName(QWidget *parent, const QString &caption, const QString &directory = {});
// The folder a file dialog starts in when its caller names none.
QString workingFolder();
void forgetWorkingFolder();  // for tests
bool openWithDesktop(const QString &fileOrUrl);
bool startProgram(const QString &program, const QStringList &arguments = {});

// Runs one command (a click, a key, a handler). An exception that escapes it ends the
// command and its text is shown in the standard error box; the program goes on.
// db::Abort ends it silently.
void guarded(const std::function<void()> &command) noexcept;

// The text of the exception being handled (inside a catch block).
QString currentExceptionText();

}  // namespace ui
