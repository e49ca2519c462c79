/*
 * Writes scanned pictures into a PDF by hand. Each picture is JPEG-encoded, and its size and
 * component count are read back from the JPEG's frame header. PdfOut then streams the objects in
 * order and records the byte offset of each one. The page, content and image objects of every
 * picture go out first. The catalogue and page tree follow once the list of pages is known, and a
 * cross-reference table closes the file. Everything goes through a QSaveFile, so the target is
 * replaced only on commit.
 */
#include "platform/scan/PagesPdf.h"

#include <QBuffer>
#include <QFileDevice>
#include <QImageWriter>
#include <QSaveFile>

#include <stdexcept>
#include <vector>

namespace scan {

namespace {

// The message a person reads when the file cannot be written (the device's own text is English).
std::string cannotWrite(const QIODevice &device)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    // The file name is empty when the device is not a file device.
    return QStringLiteral("No se puede escribir el fichero %1").arg(file ? file->fileName() : QString()).toStdString();
}

// Width, height and number of components from a JPEG stream's frame header.
bool jpegFrame(const QByteArray &jpeg, int &width, int &height, int &components)
{
    const auto *p = reinterpret_cast<const uchar *>(jpeg.constData());
    const qsizetype n = jpeg.size();
    // Each segment is 0xFF, a marker byte, then a big-endian length that counts its own two bytes
    // but not the marker.
    qsizetype i = 2;  // after SOI
    while (i + 4 <= n) {
        if (p[i] != 0xFF) return false;
        const uchar marker = p[i + 1];
        // Fill bytes of 0xFF before a marker are skipped one at a time.
        if (marker == 0xFF) { ++i; continue; }
        const int length = (p[i + 2] << 8) | p[i + 3];
        // The start-of-frame markers are 0xC0 to 0xCF, less 0xC4, 0xC8 and 0xCC, which mark other
        // segments.
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof && i + 9 < n) {
            // One precision byte follows the length, then height, width and component count. For a
            // segment at i=2 the height sits in bytes 7 and 8.
            height = (p[i + 5] << 8) | p[i + 6];
            width = (p[i + 7] << 8) | p[i + 8];
            components = p[i + 9];
            return true;
        }
        // Jumps the whole segment: the two marker bytes plus its length.
        i += 2 + length;
    }
    return false;
}

// The PDF's objects, written in order with their offsets kept for the cross-reference.
class PdfOut {
public:
    // Every later byte goes through write, so pos_ is always the offset of the next byte.
    explicit PdfOut(QIODevice &out) : out_(out) { write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"); }
    void write(const QByteArray &bytes)
    {
        if (out_.write(bytes) != bytes.size()) throw std::runtime_error(cannotWrite(out_));
        pos_ += bytes.size();
    }
    void begin(int number)
    {
        // Object numbers are 1-based and may be begun out of order. Slots not yet begun stay 0
        // until their object is written.
        if (int(offsets_.size()) < number) offsets_.resize(size_t(number), 0);
        offsets_[size_t(number - 1)] = pos_;
        write(QByteArray::number(number) + " 0 obj\n");
    }
    void end() { write("\nendobj\n"); }
    void finish(int root)
    {
        // startxref must point at this table, so its offset is taken before the table is written.
        const qint64 xref = pos_;
        // Entry 0 is the head of the free list. Each entry is exactly 20 bytes, which the 10-digit
        // zero-padded offsets keep.
        QByteArray t = "xref\n0 " + QByteArray::number(qsizetype(offsets_.size()) + 1) + "\n0000000000 65535 f \n";
        for (qint64 o : offsets_) t += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
        // /Size counts entry 0 as well, hence the plus one.
        t += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets_.size()) + 1) + " /Root "
             + QByteArray::number(root) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        write(t);
    }

private:
    QIODevice &out_;
    qint64 pos_ = 0;
    std::vector<qint64> offsets_;
};

}  // namespace

QByteArray encodeJpeg(const QImage &picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(quality);
    // A null picture or a writer failure gives an empty array, which writePagesPdf treats as a
    // page that cannot be encoded.
    if (picture.isNull() || !writer.write(picture)) return {};
    return bytes;
}

void writePagesPdf(const QString &fileName, const QList<QImage> &pages, int quality)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error(cannotWrite(file));
    PdfOut pdf(file);
    // Objects: 1 catalogue, 2 page tree, then per page: page, content, image.
    const QByteArray a4 = "[0 0 595.28 841.89]";
    std::vector<int> kids;
    QString failure;
    int next = 3;
    for (qsizetype k = 0; k < pages.size(); ++k) {
        const QByteArray jpeg = encodeJpeg(pages[k], quality);
        int w = 0, h = 0, comps = 0;
        if (jpeg.isEmpty() || !jpegFrame(jpeg, w, h, comps)) {
            failure = QStringLiteral("No se ha podido convertir a JPEG la página %1").arg(k + 1);
            break;
        }
        // Page k takes objects 3k+3 to 3k+5, so the second page gets 6, 7 and 8.
        const int pageObj = next, contentObj = next + 1, imageObj = next + 2;
        next += 3;
        kids.push_back(pageObj);
        pdf.begin(pageObj);
        pdf.write("<< /Type /Page /Parent 2 0 R /MediaBox " + a4 + " /Resources << /XObject << /Im0 "
                  + QByteArray::number(imageObj) + " 0 R >> >> /Contents " + QByteArray::number(contentObj)
                  + " 0 R >>");
        pdf.end();
        // The matrix scales the image's unit square over the whole page, so the picture is
        // stretched whatever its proportions.
        const QByteArray content = "q 595.28 0 0 841.89 0 0 cm /Im0 Do Q";
        pdf.begin(contentObj);
        pdf.write("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
        pdf.end();
        pdf.begin(imageObj);
        // One component is grey, four CMYK, and any other count is written as RGB.
        const char *space = comps == 1 ? "/DeviceGray" : comps == 4 ? "/DeviceCMYK" : "/DeviceRGB";
        pdf.write("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(w) + " /Height "
                  + QByteArray::number(h) + " /ColorSpace " + space + " /BitsPerComponent 8 /Filter /DCTDecode /Length "
                  + QByteArray::number(jpeg.size()) + " >>\nstream\n");
        pdf.write(jpeg);
        pdf.write("\nendstream");
        pdf.end();
    }
    // The catalogue and page tree come last because the kids list is complete only after the loop.
    // Their offsets fill the slots kept for objects 1 and 2.
    pdf.begin(1);
    pdf.write("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.end();
    QByteArray list;
    for (int kid : kids) list += QByteArray::number(kid) + " 0 R ";
    pdf.begin(2);
    pdf.write("<< /Type /Pages /Kids [" + list + "] /Count " + QByteArray::number(qsizetype(kids.size())) + " >>");
    pdf.end();
    pdf.finish(1);
    // The file is committed before the encoding failure is thrown, so the pages before the failing
    // one are kept.
    if (!file.commit()) throw std::runtime_error(cannotWrite(file));
    if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
}

}  // namespace scan
