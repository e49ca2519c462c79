/*
 * Keeps one replaceable opener in a function-local static; openUrl uses it when it is set and
 * falls back to QDesktopServices otherwise. RecordedUrls installs a recorder for its lifetime and
 * restores the previous opener in its destructor, so nested recorders unwind in reverse order.
 */
#include "platform/os/UrlOpener.h"

#include <QDesktopServices>

namespace os {
namespace {

UrlOpener &installed()
{
    static UrlOpener opener;
    return opener;
}

}  // namespace

bool openUrl(const QUrl &url)
{
    if (installed())
        return installed()(url);
    return QDesktopServices::openUrl(url);
}

UrlOpener setUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(installed());
    installed() = std::move(opener);
    return previous;
}

RecordedUrls::RecordedUrls(bool result)
    : previous_(setUrlOpener([this, result](const QUrl &url) {
          urls_.append(url);
          return result;
      }))
{
}

RecordedUrls::~RecordedUrls()
{
    setUrlOpener(std::move(previous_));
}

}  // namespace os
