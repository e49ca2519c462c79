#pragma once
// Scanners through SANE: the devices, and the pages of one scan as pictures in memory.
//
//     scan::Library sane;                       // sane_init; throws scan::Error when it fails
//     for (const scan::Device &d : sane.devices()) ...
//     scan::Acquisition a;                      // reads off the interface thread
//     connect(&a, &scan::Acquisition::page, ...);
//     a.start(device, scan::Settings{});
//
// A feeder source gives every page it holds; a flatbed one page.
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

class QThread;

namespace scan {

struct Device {
    QString name;    // what sane_open takes ("test:0")
    QString vendor;
    QString model;
};

// A failure of the scanner library or the device.
class Error : public std::runtime_error {
public:
    enum Kind { InitFailed, Busy, Jammed, CoverOpen, NoDocuments, AccessDenied, Other };
    Error(Kind kind, const std::string &text) : std::runtime_error(text), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The scanner library, initialised while it lives.
class Library {
public:
    Library();  // throws Error(InitFailed) when the library cannot start
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;
    QList<Device> devices() const;
};

struct Settings {
    bool color = true;    // colour when the device offers it, else its default mode
    int dpi = 150;        // the nearest resolution the device offers
    bool feeder = true;   // the feeder when the device has one (flatbed when it is empty)
};

// Opens `device` (under a living Library), scans and calls `page` for each picture, on
// the calling thread; stops between reads once `cancel` is set. Returns the pages read;
// throws Error on a device failure (the pages read before it were delivered).
int scanPages(const QString &device, const Settings &settings,
              const std::function<void(const QImage &)> &page, const std::atomic<bool> &cancel);

// One scan run on a thread of its own; its pages reach the receiver's thread one by one.
class Acquisition : public QObject {
    Q_OBJECT
public:
    explicit Acquisition(QObject *parent = nullptr);
    ~Acquisition() override;  // cancels a running scan and waits for it
    // False when a scan is running already.
    bool start(const QString &device, const Settings &settings = {});
    bool running() const { return thread_ != nullptr; }
    void cancel() { cancel_ = true; }

signals:
    void page(const QImage &picture);
    // The run ended; `failed` with the failure's kind and text.
    void finished(bool failed, int kind, const QString &text);

private:
    QThread *thread_ = nullptr;
    std::atomic<bool> cancel_{false};
};

}  // namespace scan
