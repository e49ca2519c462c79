/*
 * Drives a scanner through the SANE library. Handle keeps the device open for one scan, the option
 * helpers set mode, source and resolution, and readPage turns the frames of one page into a
 * QImage. scanPages loops over sane_start and readPage and hands each page to a callback.
 * Acquisition runs scanPages on a QThread of its own and posts each page and the final outcome
 * back to its own thread. The only state it shares with the worker is the cancel flag.
 */
#include "platform/scan/Scanner.h"

#include <QByteArray>
#include <QMetaObject>
#include <QThread>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>
#include <vector>

namespace scan {

namespace {

// Statuses without a kind of their own become Other; the text that goes with them comes from
// sane_strstatus.
Error::Kind kindOf(SANE_Status s)
{
    switch (s) {
    case SANE_STATUS_DEVICE_BUSY: return Error::Busy;
    case SANE_STATUS_JAMMED: return Error::Jammed;
    case SANE_STATUS_COVER_OPEN: return Error::CoverOpen;
    case SANE_STATUS_NO_DOCS: return Error::NoDocuments;
    case SANE_STATUS_ACCESS_DENIED: return Error::AccessDenied;
    default: return Error::Other;
    }
}

[[noreturn]] void fail(SANE_Status s)
{
    throw Error(kindOf(s), sane_strstatus(s));
}

// The open device, closed when it goes.
class Handle {
public:
    explicit Handle(const QString &name)
    {
        // On failure the constructor throws, so no Handle exists and its destructor's sane_close
        // does not run.
        const SANE_Status s = sane_open(name.toUtf8().constData(), &h_);
        if (s != SANE_STATUS_GOOD) fail(s);
    }
    ~Handle() { sane_close(h_); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    SANE_Handle get() const { return h_; }

private:
    SANE_Handle h_ = nullptr;
};

// The option called `name`, or -1.
int findOption(SANE_Handle h, const char *name, const SANE_Option_Descriptor **desc)
{
    // In SANE, option 0 is the option count, so the search starts at 1. It ends at the first index
    // with no descriptor.
    for (int i = 1;; ++i) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, i);
        if (!d) return -1;
        // Inactive or read-only options are passed over, so a name that exists but cannot be set
        // gives -1.
        if (d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap)
            && SANE_OPTION_IS_SETTABLE(d->cap)) {
            *desc = d;
            return i;
        }
    }
}

QStringList stringChoices(const SANE_Option_Descriptor *d)
{
    QStringList r;
    // Only a string option with a list constraint yields choices; the list ends with a null
    // pointer.
    if (d->type == SANE_TYPE_STRING && d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const *p = d->constraint.string_list; *p; ++p) r << QString::fromUtf8(*p);
    return r;
}

// Sets a string option to `value`; refusals leave the device's own value.
bool setString(SANE_Handle h, const char *name, const QString &value)
{
    const SANE_Option_Descriptor *d = nullptr;
    const int i = findOption(h, name, &d);
    if (i < 0 || d->type != SANE_TYPE_STRING) return false;
    // The buffer is at least the option's declared size and zero-filled, so the copied UTF-8 text
    // is always followed by a terminating zero.
    std::vector<char> buf(std::max<size_t>(size_t(d->size), size_t(value.toUtf8().size()) + 1), 0);
    std::memcpy(buf.data(), value.toUtf8().constData(), size_t(value.toUtf8().size()));
    return sane_control_option(h, i, SANE_ACTION_SET_VALUE, buf.data(), nullptr) == SANE_STATUS_GOOD;
}

bool isFeeder(const QString &source)
{
    // The match is by substring, so a source such as "ADF Duplex" counts as a feeder.
    return source.contains(QLatin1String("ADF"), Qt::CaseInsensitive)
           || source.contains(QLatin1String("Feeder"), Qt::CaseInsensitive);
}

// The source to use: a feeder when wanted and offered, otherwise a flatbed (or nothing set).
QString chooseSource(SANE_Handle h, bool feeder)
{
    const SANE_Option_Descriptor *d = nullptr;
    if (findOption(h, SANE_NAME_SCAN_SOURCE, &d) < 0) return {};
    const QStringList choices = stringChoices(d);
    // The first choice whose kind matches wins. With no match or no source option the result is
    // empty, and the caller leaves the source alone.
    for (const QString &c : choices)
        if (isFeeder(c) == feeder) return c;
    return {};
}

void setResolution(SANE_Handle h, int dpi)
{
    const SANE_Option_Descriptor *d = nullptr;
    const int i = findOption(h, SANE_NAME_SCAN_RESOLUTION, &d);
    if (i < 0 || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED)) return;
    const bool fixed = d->type == SANE_TYPE_FIXED;
    // Fixed options hold SANE fixed-point values and integer options plain words. The lambdas
    // convert both ways, and the integer case rounds to the nearest.
    auto toDpi = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    auto fromDpi = [fixed](double v) { return fixed ? SANE_FIX(v) : SANE_Word(v + 0.5); };
    SANE_Word value = fromDpi(dpi);
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word *list = d->constraint.word_list;
        double best = -1;
        // The list's first word is its length. The nearest entry wins and a tie keeps the earlier
        // one. With entries 75, 150 and 300 and 200 dpi, the distances are 125, 50 and 100, so 150
        // is chosen.
        for (int k = 1; k <= list[0]; ++k) {
            const double dist = std::abs(toDpi(list[k]) - dpi);
            if (best < 0 || dist < best) { best = dist; value = list[k]; }
        }
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range *r = d->constraint.range;
        value = std::clamp(value, r->min, r->max);
        // Rounds down onto the step grid. With range 75..600, step 25 and a request of 160, the
        // result is 75 + 85/25*25 = 150.
        if (r->quant > 0) value = r->min + (value - r->min) / r->quant * r->quant;
    }
    // The status is not checked, so a refused resolution leaves the device's own.
    sane_control_option(h, i, SANE_ACTION_SET_VALUE, &value, nullptr);
}

// One sample of a line: depth 1 (a set bit is black), 8 or 16 (native byte order).
inline uchar sample(const uchar *line, int index, int depth)
{
    switch (depth) {
    // Bits are packed most significant first, so index 10 reads byte 1 with mask 0x20.
    case 1: return (line[index >> 3] & (0x80 >> (index & 7))) ? 0 : 255;
    case 16: {
        quint16 v;
        std::memcpy(&v, line + 2 * index, 2);
        // Keeping the high byte scales a 16-bit sample down to 8 bits.
        return uchar(v >> 8);
    }
    default: return line[index];
    }
}

// The frames of one page, read to their end.
QImage readPage(SANE_Handle h, const std::atomic<bool> &cancel, bool &cancelled)
{
    QImage image;
    std::vector<SANE_Byte> buf(64 * 1024);
    for (;;) {
        SANE_Parameters p;
        // Parameters are read again for every frame, since a three-pass scan changes the format
        // between frames.
        SANE_Status s = sane_get_parameters(h, &p);
        if (s != SANE_STATUS_GOOD) fail(s);
        QByteArray data;
        // The line count is not always known in advance; when it is not, the data simply grows.
        if (p.lines > 0) data.reserve(qsizetype(p.lines) * p.bytes_per_line);
        for (;;) {
            // Cancellation is checked before every read. The partial page is dropped and the
            // caller sees cancelled set.
            if (cancel) { cancelled = true; return {}; }
            SANE_Int len = 0;
            s = sane_read(h, buf.data(), SANE_Int(buf.size()), &len);
            if (s == SANE_STATUS_EOF) break;
            if (s != SANE_STATUS_GOOD) fail(s);
            data.append(reinterpret_cast<const char *>(buf.data()), len);
        }
        const int bpl = p.bytes_per_line;
        // The line count comes from the bytes actually read, whole lines only, so a short last
        // line is dropped.
        const int lines = bpl > 0 ? int(data.size() / bpl) : 0;
        const int width = p.pixels_per_line;
        const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
        if (width <= 0 || lines <= 0) throw Error(Error::Other, "empty frame");
        if (p.format == SANE_FRAME_GRAY) {
            image = QImage(width, lines, QImage::Format_Grayscale8);
            for (int y = 0; y < lines; ++y) {
                uchar *out = image.scanLine(y);
                const uchar *in = bytes + qsizetype(y) * bpl;
                // At depth 8 a line is copied straight; depths 1 and 16 go through sample.
                if (p.depth == 8) std::memcpy(out, in, size_t(width));
                else for (int x = 0; x < width; ++x) out[x] = sample(in, x, p.depth);
            }
        } else if (p.format == SANE_FRAME_RGB) {
            image = QImage(width, lines, QImage::Format_RGB888);
            for (int y = 0; y < lines; ++y) {
                uchar *out = image.scanLine(y);
                const uchar *in = bytes + qsizetype(y) * bpl;
                if (p.depth == 8) std::memcpy(out, in, size_t(width) * 3);
                else for (int x = 0; x < 3 * width; ++x) out[x] = sample(in, x, p.depth);
            }
        } else {  // one colour of a three-pass scan
            // Each single-colour frame fills one channel of the same RGB image. The image is made
            // by the first of these frames and kept for the rest, with writes clipped to its size.
            const int channel = p.format == SANE_FRAME_RED ? 0 : p.format == SANE_FRAME_GREEN ? 1 : 2;
            if (image.isNull() || image.format() != QImage::Format_RGB888)
                image = QImage(width, lines, QImage::Format_RGB888);
            for (int y = 0; y < std::min(lines, image.height()); ++y) {
                uchar *out = image.scanLine(y);
                const uchar *in = bytes + qsizetype(y) * bpl;
                for (int x = 0; x < std::min(width, image.width()); ++x) out[3 * x + channel] = sample(in, x, p.depth);
            }
        }
        // Until the last frame has been read, the next one needs its own sane_start.
        if (p.last_frame) return image;
        s = sane_start(h);
        if (s != SANE_STATUS_GOOD) fail(s);
    }
}

}  // namespace

Library::Library()
{
    SANE_Int version = 0;
    const SANE_Status s = sane_init(&version, nullptr);
    if (s != SANE_STATUS_GOOD) throw Error(Error::InitFailed, sane_strstatus(s));
}

Library::~Library() { sane_exit(); }

QList<Device> Library::devices() const
{
    const SANE_Device **list = nullptr;
    // SANE_FALSE asks for network devices too. The list belongs to SANE, so its strings are copied
    // at once.
    const SANE_Status s = sane_get_devices(&list, SANE_FALSE);
    if (s != SANE_STATUS_GOOD) fail(s);
    QList<Device> r;
    for (int i = 0; list && list[i]; ++i)
        r.append({QString::fromUtf8(list[i]->name), QString::fromUtf8(list[i]->vendor),
                  QString::fromUtf8(list[i]->model)});
    return r;
}

int scanPages(const QString &device, const Settings &settings,
              const std::function<void(const QImage &)> &page, const std::atomic<bool> &cancel)
{
    Handle handle(device);
    SANE_Handle h = handle.get();
    // Without colour the mode is not set, and the device keeps its default.
    if (settings.color) setString(h, SANE_NAME_SCAN_MODE, QStringLiteral(SANE_VALUE_SCAN_MODE_COLOR));
    QString source = chooseSource(h, settings.feeder);
    if (!source.isEmpty()) setString(h, SANE_NAME_SCAN_SOURCE, source);
    setResolution(h, settings.dpi);  // after the mode and source, which may change its range
    // Feeder behaviour follows the source actually chosen. With no source option or no feeder
    // choice, only one page is scanned.
    const bool feeder = isFeeder(source);

    int pages = 0;
    bool cancelled = false;
    for (;;) {
        SANE_Status s = sane_start(h);
        // An empty feeder after at least one page is the normal end of the stack.
        if (s == SANE_STATUS_NO_DOCS && feeder && pages > 0) break;
        if (s == SANE_STATUS_NO_DOCS && feeder && pages == 0) {
            // An empty feeder: one page from the flatbed, when there is one.
            const QString flatbed = chooseSource(h, false);
            // Without a flatbed source, the NO_DOCS status itself is thrown.
            if (flatbed.isEmpty() || !setString(h, SANE_NAME_SCAN_SOURCE, flatbed)) fail(s);
            // The resolution is set again because the change of source may change its range.
            setResolution(h, settings.dpi);
            s = sane_start(h);
            if (s != SANE_STATUS_GOOD) { sane_cancel(h); fail(s); }
            const QImage image = readPage(h, cancel, cancelled);
            sane_cancel(h);
            if (!cancelled) { page(image); ++pages; }
            return pages;
        }
        if (s != SANE_STATUS_GOOD) { sane_cancel(h); fail(s); }
        QImage image;
        try {
            image = readPage(h, cancel, cancelled);
        } catch (...) {
            sane_cancel(h);
            throw;
        }
        // A cancelled page is neither delivered nor counted.
        if (cancelled) break;
        page(image);
        ++pages;
        // A flatbed gives one page; a feeder goes on until NO_DOCS or a cancel.
        if (!feeder || cancel) break;
    }
    sane_cancel(h);
    return pages;
}

Acquisition::Acquisition(QObject *parent) : QObject(parent) {}

Acquisition::~Acquisition()
{
    if (thread_) {
        // Setting the flag makes readPage stop before its next read, so the wait ends once the
        // worker's function returns.
        cancel_ = true;
        thread_->wait();
        delete thread_;
    }
}

bool Acquisition::start(const QString &device, const Settings &settings)
{
    if (thread_) return false;
    // The flag is cleared only here, so a cancel made before start has no effect on the new run.
    cancel_ = false;
    thread_ = QThread::create([this, device, settings] {
        bool failed = false;
        int kind = 0;
        QString text;
        try {
            scanPages(device, settings, [this](const QImage &image) {
                // Each page is captured by value and emitted on this object's thread through a
                // queued call.
                QMetaObject::invokeMethod(this, [this, image] { emit page(image); }, Qt::QueuedConnection);
            }, cancel_);
        } catch (const Error &e) {
            failed = true;
            kind = e.kind();
            text = QString::fromUtf8(e.what());
        } catch (const std::exception &e) {
            failed = true;
            kind = Error::Other;
            text = QString::fromUtf8(e.what());
        }
        // The thread is joined and deleted on this object's thread before finished is emitted.
        // Because thread_ is already null by then, a slot on finished can call start again.
        QMetaObject::invokeMethod(this, [this, failed, kind, text] {
            if (thread_) {
                thread_->wait();
                delete thread_;
                thread_ = nullptr;
            }
            emit finished(failed, kind, text);
        }, Qt::QueuedConnection);
    });
    thread_->start();
    return true;
}

}  // namespace scan
