#pragma once
// The web service of the update check and the news window, over Qt Network.
// Its host comes from the `site` setting; everything it sends is bounded.
#include <functional>
#include <optional>
#include <string>

#include <QByteArray>
#include <QUrl>

class QNetworkAccessManager;
class QObject;

namespace web {

// True for an http or https address with a host.
bool IsWebAddress(const std::string& address);

// True when a TCP connection to the host and port of the http or https site
// opens within `timeoutMs`; the events run meanwhile. An empty or other site: false,
// and no connection is tried.
bool SiteReachable(const std::string& site, int timeoutMs = 3000);

// The site's "site" setting of cfg/settings.ini and the test above on it.
std::string ServiceSite();

using FetchDone = std::function<void(std::optional<QByteArray> body)>;

// GET of `url`: `done` gets the body of a 2xx answer, or nothing when the
// request fails, is redirected, sends more than `limit` bytes or takes longer
// than `timeoutMs` in all. `done` runs once, in `context`'s thread, unless
// `context` goes first.
void FetchBounded(QNetworkAccessManager& net, const QUrl& url, qint64 limit, int timeoutMs, QObject* context,
                  FetchDone done);

}  // namespace web
