/*
 * Checks web addresses, tests whether a site accepts a TCP connection, and downloads a body within
 * limits of size and time. WebUrl is the shared filter of the address test and the reachability
 * test, so both accept the same addresses. SiteReachable waits in a local event loop and returns
 * the result, while FetchBounded returns at once and answers later through its callback.
 */
#include "app/dialogs/WebFetch.h"

#include <memory>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include "services/Settings.h"

namespace web {

namespace {

std::optional<QUrl> WebUrl(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != "http" && scheme != "https") return std::nullopt;
    return url;
}

}  // namespace

bool IsWebAddress(const std::string& address) { return WebUrl(address).has_value(); }

std::string ServiceSite() { return ProgramSetting("web", "site"); }

bool SiteReachable(const std::string& site, int timeoutMs) {
    const auto url = WebUrl(site);
    if (!url) return false;
    // A port written in the address wins; otherwise the scheme decides.
    const int port = url->port(url->scheme().toLower() == "https" ? 443 : 80);
    QTcpSocket socket;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    socket.connectToHost(url->host(), static_cast<quint16>(port));
    timer.start(timeoutMs);
    // A connection attempt may already be settled here. Its quit would then have come before exec,
    // and the loop would wait for the whole timeout. User input is held back so no click starts
    // other work meanwhile.
    if (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    return connected;
}

void FetchBounded(QNetworkAccessManager& net, const QUrl& url, qint64 limit, int timeoutMs, QObject* context,
                  FetchDone done) {
    QNetworkRequest request(url);
    // A redirect arrives as its own 3xx answer and fails the status test below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // This limit concerns a stalled transfer; the timer below caps the total time.
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = net.get(request);
    struct State {
        QByteArray body;
        bool cut = false;
    };
    auto state = std::make_shared<State>();
    const auto take = [reply, state, limit] {
        if (state->cut) return;
        // Reads at most one byte beyond the limit, enough to prove an overflow: with limit 65536
        // and 65000 bytes held, at most 537 more.
        state->body.append(reply->read(limit + 1 - state->body.size()));
        if (state->body.size() > limit) {
            // Set before abort, which can emit finished at once and so run `take` again.
            state->cut = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    auto* clock = new QTimer(reply);
    clock->setSingleShot(true);
    QObject::connect(clock, &QTimer::timeout, reply, [reply, state] {
        state->cut = true;
        reply->abort();
    });
    clock->start(timeoutMs);
    QPointer<QObject> alive(context);
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, state, take, done, alive] {
        // Collects bytes that no readyRead has handed over yet.
        take();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = !state->cut && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        reply->deleteLater();
        if (alive) done(ok ? std::optional<QByteArray>(state->body) : std::nullopt);
    });
}

}  // namespace web
