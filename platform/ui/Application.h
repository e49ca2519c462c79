#pragma once
// The program's QApplication: an exception that escapes any event handler (a slot a
// window connected itself, a paint, a timer) ends that command and its text shows in the
// standard error box (ui::showError); the program goes on. db::Abort ends it silently.
#include <QApplication>

namespace ui {

class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};

}  // namespace ui
