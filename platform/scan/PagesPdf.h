#pragma once
// A PDF of scanned pages: one A4 page per picture, in order, each picture JPEG-encoded
// (QImageWriter at the given quality) and embedded as it is, stretched over its page.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace scan {

// The picture as the PDF embeds it; empty when it cannot be encoded.
QByteArray encodeJpeg(const QImage &picture, int quality);

// Writes `pages` to `fileName` through a save file. When a page cannot be encoded the
// file is still written, with the pages before it, and then std::runtime_error is thrown.
void writePagesPdf(const QString &fileName, const QList<QImage> &pages, int quality);

}  // namespace scan
