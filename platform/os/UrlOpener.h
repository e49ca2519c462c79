#pragma once
// Opening web and mail links ("https:", "mailto:") with the desktop's program for them.
// Replaceable, so that tests can record the links instead of starting a browser.
#include <QList>
#include <QUrl>
#include <functional>

namespace os {

using UrlOpener = std::function<bool(const QUrl &url)>;

// Opens the link through the installed opener; false when it could not be opened.
bool openUrl(const QUrl &url);

// Installs an opener and returns the previous one; an empty one puts the desktop's back.
UrlOpener setUrlOpener(UrlOpener opener);

// Scripted form for tests: records every link instead of opening it, answers `result`,
// and puts the previous opener back when it goes out of scope.
class RecordedUrls {
public:
    explicit RecordedUrls(bool result = true);
    ~RecordedUrls();
    RecordedUrls(const RecordedUrls &) = delete;
    RecordedUrls &operator=(const RecordedUrls &) = delete;

    const QList<QUrl> &urls() const { return urls_; }

private:
    QList<QUrl> urls_;
    UrlOpener previous_;
};

}  // namespace os
