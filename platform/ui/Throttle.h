#pragma once
// How often a long loop shows its progress: setting a label and running the message loop
// for every row costs more than the row itself, so a loop asks due() and does both only
// when it says so (the first time, then at most every 50 ms), and once more at its end.
//
//     ui::Throttle pulso;
//     for (...) { ...; if (pulso.due()) { lbContador->setText(...); QApplication::processEvents(); } }
#include <QElapsedTimer>

namespace ui {

class Throttle {
public:
    explicit Throttle(int intervalMs = 50) : interval_(intervalMs) {}
    // True on the first call and whenever the interval has passed since it last was.
    bool due()
    {
        if (timer_.isValid() && timer_.elapsed() < interval_)
            return false;
        timer_.start();
        return true;
    }

private:
    QElapsedTimer timer_;
    int interval_;
};

}  // namespace ui
