// News window and the online test.
#include "app/dialogs/InternetNews.h"

#include <QGroupBox>
#include <QHideEvent>
#include <QImage>
#include <QNetworkAccessManager>
#include <QShowEvent>
#include <QTextDocument>
#include <QVBoxLayout>

#include "app/common/MainHost.h"
#include "app/common/ShellOpen.h"
#include "app/common/ToolIds.h"
#include "app/dialogs/NewsPicture.h"
#include "app/dialogs/WebFetch.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"

namespace {

// Language number 1 selects Italian; any other number, or no engine yet, gives the English page.
bool Italian() { return g_Engine && g_Engine->GetLanguage()->GetLanguage() == 1; }

constexpr int kFetchTimeoutMs = 10000;

}  // namespace

int InternetNewsAvailable() { return web::SiteReachable(web::ServiceSite()) ? 1 : 0; }

TNewsBrowser::TNewsBrowser(QWidget* parent, QNetworkAccessManager& net) : QTextBrowser(parent), net_(net) {
    // With its own link handling off, the browser doesn't navigate on a click; the handler below
    // decides, and ignores whatever isn't a web address.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& link) {
        const std::string address = link.toString(QUrl::FullyEncoded).toStdString();
        if (web::IsWebAddress(address)) ShellOpen(address);
    });
}

// The counters and the base address must be set before setHtml, because laying out the page calls
// loadResource, which uses them.
void TNewsBrowser::ShowPage(const QByteArray& html, const QUrl& base) {
    asked_.clear();
    pixelsShown_ = 0;
    document()->clear();
    document()->setBaseUrl(base);
    setHtml(QString::fromUtf8(html));
}

QVariant TNewsBrowser::loadResource(int type, const QUrl& name) {
    // An empty value, not a null one: with nothing the document would read a
    // local file of that name itself.
    const QVariant nothing = QVariant(QByteArray());
    // Only pictures, only from the web; never a local file or a style sheet.
    if (type != QTextDocument::ImageResource) return nothing;
    // Relative picture names are resolved against the page's address first, so the web test sees
    // the full address.
    const QUrl address = document()->baseUrl().resolved(name);
    const std::string text = address.toString(QUrl::FullyEncoded).toStdString();
    if (!web::IsWebAddress(text)) return nothing;
    const QString key = address.toString(QUrl::FullyEncoded);
    // An address is asked for once per page, even if its fetch fails, because layout can request
    // the same picture repeatedly. The set's size also serves as the count of pictures requested.
    if (asked_.count(key) || static_cast<int>(asked_.size()) >= kMaxImages) return nothing;
    asked_.insert(key);
    web::FetchBounded(net_, address, kImageLimit, kFetchTimeoutMs, this, [this, name](std::optional<QByteArray> body) {
        if (!body) return;
        // The last argument is what remains of the page's budget: after three pictures of 4194304
        // pixels, 4194304 of the 16777216 are left, so one more of that size uses it up.
        const std::optional<QImage> picture = DecodeNewsPicture(*body, kImagePixels, kPagePixels - pixelsShown_);
        if (!picture) return;
        pixelsShown_ += int64_t{picture->width()} * picture->height();
        // Stored under the name the document asked with, not the resolved address. Marking the
        // contents dirty then forces a new layout, since the picture's size was unknown when the
        // text was first laid out.
        document()->addResource(QTextDocument::ImageResource, name, *picture);
        document()->markContentsDirty(0, document()->characterCount());
        viewport()->update();
    });
    return nothing;
}

TfrmInternetNews::TfrmInternetNews(QWidget* parent) : TForm(parent) {
    setObjectName("frmInternetNews");
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(kWidth, kHeight);
    // Must exist before the browser, which keeps a reference to it.
    net_ = new QNetworkAccessManager(this);
    gbInternetNews = new QGroupBox("| VelmarSoftware NEWS |", this);
    gbInternetNews->setObjectName("gbInternetNews");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(gbInternetNews);
    CppWebBrowser = new TNewsBrowser(gbInternetNews, *net_);
    CppWebBrowser->setObjectName("CppWebBrowser");
    auto* inner = new QVBoxLayout(gbInternetNews);
    inner->addWidget(CppWebBrowser);
    timerNews.setInterval(250);
    connect(&timerNews, &QTimer::timeout, this, [this] { timerNewsTimer(); });
    FormCreate();
}

void TfrmInternetNews::FormCreate() { timerNews.stop(); }

std::string TfrmInternetNews::NewsAddress(const std::string& site, bool italian) {
    return site + "/news/internetnews.php?len=" + (italian ? "ita" : "eng") + "&ver=mrl_art1&news=2";
}

// The page isn't loaded here: exec shows the window, and showEvent calls FormShow.
int TfrmInternetNews::ShowModal() {
    setModal(true);
    return exec();
}

void TfrmInternetNews::FormShow() {
    const QUrl address(QString::fromStdString(NewsAddress(web::ServiceSite(), Italian())));
    // Cleared before the fetch, so a failed one leaves an empty window and not the page from last
    // time.
    CppWebBrowser->clear();
    if (web::IsWebAddress(address.toString().toStdString()))
        web::FetchBounded(*net_, address, kPageLimit, kFetchTimeoutMs, this, [this, address](std::optional<QByteArray> body) {
            if (body) CppWebBrowser->ShowPage(*body, address);
        });
    timerNews.start();
}

// Stops the raising and tells the main window through its tool setting that the news are closed.
// Without a host among the parents, only the timer stops.
void TfrmInternetNews::FormHide() {
    timerNews.stop();
    if (MainHost* host = HostOf(this)) host->SetTool(ToolNewsClosed);
}

// Runs every 250 ms while the window is open, to bring it back above others.
void TfrmInternetNews::timerNewsTimer() { raise(); }

void TfrmInternetNews::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window;
    // they must not load the page again or move the window.
    if (event->spontaneous()) return;
    if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
    FormShow();
}

void TfrmInternetNews::hideEvent(QHideEvent* event) {
    TForm::hideEvent(event);
    // Likewise, minimising isn't closing, so the host is told only when the program hides the
    // window.
    if (!event->spontaneous()) FormHide();
}
