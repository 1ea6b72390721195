// Update check: the request, the reply's tags and the download page.
#include "app/dialogs/Update.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <QAction>
#include <QCryptographicHash>
#include <QGroupBox>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

#include "app/common/MainHost.h"
#include "app/common/ProgramVersion.h"
#include "app/common/ShellOpen.h"
#include "app/dialogs/WebFetch.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"
#include "services/Settings.h"

namespace {

// The product name goes into the request address and into the hash that forms the installation id.
constexpr const char* kProduct = "mireloart1";
constexpr const char* kDefaultRequestText = "mireloart1:%VER%:request";
constexpr const char* kDefaultReplyText = "mireloart1:%VER%:%ID%:reply";
// Stands for an absent tag, so that a tag that is present with nothing behind it, which reads as
// an empty string, can be told apart from one that is not there.
constexpr const char* kMissing = "<->";

// Chooses the `lang` value of the request; without an engine the answer is false and the request
// asks for English.
bool Italian() { return g_Engine && g_Engine->GetLanguage()->GetLanguage() == 1; }

// Without an engine the text is empty instead of a crash, so the window can be built before the
// engine exists.
QString Text(int id) {
    if (!g_Engine) return {};
    return QString::fromUtf8(g_Engine->GetLanguage()->GetString(id));
}

// The search goes on behind the inserted text, so a value that itself contains the marker is not
// expanded again. `what` must not be empty: an empty pattern matches everywhere and the loop would
// not end.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// An empty setting counts as unset, so a blank line in the settings cannot switch the default text
// off.
std::string Setting(const char* key, const char* fallback) {
    std::string value = ProgramSetting("web", key);
    return value.empty() ? fallback : value;
}

// The cast matters where char is signed: the bytes of accented UTF-8 letters would be negative
// there, count as blank and be trimmed off the ends of a value.
bool Blank(char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; }

}  // namespace

TfrmUpdate::TfrmUpdate(QWidget* parent) : TForm(parent) {
    setObjectName("frmUpdate");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("| VELMAR SOFTWARE UPDATE CENTER |");
    // The window opens 209 high while the boxes inside are laid out for 345, so the memo at y 214
    // lies below the lower edge until butDettagliClick makes the window taller.
    resize(kWidth, kHeight);
    // The page is read, never seen: its box lies under the updater's.
    gbCppWeb = new QGroupBox(this);
    gbCppWeb->setObjectName("gbCppWeb");
    gbCppWeb->setGeometry(0, 0, 113, 49);
    gbUpdater = new QGroupBox("| VELMAR SOFTWARE UPDATE CENTER |", this);
    gbUpdater->setObjectName("gbUpdater");
    gbUpdater->setGeometry(0, 0, kWidth, 345);
    imgUpdater = new QLabel(gbUpdater);
    imgUpdater->setObjectName("imgUpdater");
    imgUpdater->setGeometry(0, 0, kWidth, 345);
    lblUpdate = new QLabel(gbUpdater);
    lblUpdate->setObjectName("lblUpdate");
    lblUpdate->setWordWrap(true);
    lblUpdate->setTextFormat(Qt::PlainText);
    lblUpdate->setGeometry(8, 24, 577, 73);
    butUpdate = new QPushButton(gbUpdater);
    butUpdate->setObjectName("butUpdate");
    butUpdate->setGeometry(8, 160, 120, 30);
    butDettagli = new QPushButton(gbUpdater);
    butDettagli->setObjectName("butDettagli");
    butDettagli->setGeometry(464, 160, 120, 30);
    memoDetail = new QPlainTextEdit(gbUpdater);
    memoDetail->setObjectName("memoDetail");
    memoDetail->setReadOnly(true);
    memoDetail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoDetail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoDetail->setGeometry(8, 214, 577, 120);
    memoDetail->setPlainText(Text(4521));
    lblUpdate->setText(Text(4520));
    butUpdate->setText(Text(4501));
    butDettagli->setText(Text(4502));
    connect(butUpdate, &QPushButton::clicked, this, [this] { butUpdateClick(); });
    connect(butDettagli, &QPushButton::clicked, this, [this] { butDettagliClick(); });
    // As a child of the window the manager is deleted together with it.
    net_ = new QNetworkAccessManager(this);
    // Runs last because it touches butUpdate, which has to exist by then.
    FormCreate();
}

TfrmUpdate::~TfrmUpdate() = default;

void TfrmUpdate::FormCreate() {
    // Stays disabled until a valid reply announces an update, since before that there is no
    // download page to open.
    butUpdate->setEnabled(false);
    reply_ = Reply{};
}

void TfrmUpdate::showEvent(QShowEvent* event) {
    // Spontaneous shows come from the window system, for example after minimising, and must not
    // undo a move by the user. With the owner's centre at (600, 400) and a window of 592 by 209,
    // whose centre is (295, 104), the window goes to (305, 296).
    if (!event->spontaneous())
        if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
    TForm::showEvent(event);
}

std::string TfrmUpdate::DigestHex(const unsigned char digest[16]) {
    std::string out;
    // Room for two digits and the terminating zero. The format pads with a zero, so byte 10 gives
    // "0a" and the result keeps its fixed length of 32.
    char cell[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(cell, sizeof cell, "%02x", digest[i]);
        out += cell;
    }
    return out;
}

std::string TfrmUpdate::DigestOf(const std::string& text) {
    // An MD5 result has 16 bytes, exactly what DigestHex reads from the pointer.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(text.data(), static_cast<qsizetype>(text.size())), QCryptographicHash::Md5);
    return DigestHex(reinterpret_cast<const unsigned char*>(digest.constData()));
}

std::string TfrmUpdate::InstallationId() {
    // A configured id wins, so the machine file is read only when the setting is empty.
    const std::string id = ProgramSetting("web", "id");
    if (!id.empty()) return id;
    std::ifstream in("/etc/machine-id", std::ios::binary);
    if (!in) return "0";
    std::string machine;
    // getline drops the line end, so the digest does not depend on whether the file ends with one.
    std::getline(in, machine);
    return DigestOf(std::string(kProduct) + machine);
}

// With the default text and version 3.1 the digest is taken of "mireloart1:3.1:request".
std::string TfrmUpdate::RequestCode() {
    std::string text = Setting("update_request", kDefaultRequestText);
    ReplaceAll(text, "%VER%", ProgramVersion());
    return DigestOf(text);
}

// The same recipe as RequestCode with the id added: version 3.1 and id "0" give
// "mireloart1:3.1:0:reply" before hashing. The id goes in last, so a "%VER%" inside it would stay
// as it is.
std::string TfrmUpdate::ExpectedCode(const std::string& id) {
    std::string text = Setting("update_reply", kDefaultReplyText);
    ReplaceAll(text, "%VER%", ProgramVersion());
    ReplaceAll(text, "%ID%", id);
    return DigestOf(text);
}

std::string TfrmUpdate::RequestAddress(const std::string& site, const std::string& id, bool italian) {
    // The id may come from a setting and hold any text; encoded, "a&b" becomes "a%26b" and cannot
    // start a parameter of its own.
    const QByteArray safeId = QUrl::toPercentEncoding(QString::fromStdString(id));
    return site + "/update/updatecenter.php?prog=" + kProduct + "&ver=" + ProgramVersion() +
           "&code=" + RequestCode() + "&id=" + safeId.toStdString() + "&lang=" + (italian ? "ita" : "eng");
}

// Tags are passed with their brackets, so "[UPDATE]" does not match "[UPDATEPATH]". In
// "[OK]1[UPDATE] 2.1 [CODE]x" the tag "[UPDATE]" is found at 5, its value runs from 13 up to the
// bracket at 18, and trimming leaves "2.1". A value therefore cannot contain '['.
std::string TfrmUpdate::TagValue(const std::string& reply, const std::string& tag) {
    const size_t at = reply.find(tag);
    if (at == std::string::npos) return kMissing;
    const size_t start = at + tag.size();
    const size_t end = reply.find('[', start);
    // Only a tag at the very end counts as missing. In "[OK][CODE]" the value of [OK] is empty,
    // which still passes as present.
    if (end == std::string::npos && start >= reply.size()) return kMissing;
    std::string value = reply.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t first = 0, last = value.size();
    while (first < last && Blank(value[first])) ++first;
    while (last > first && Blank(value[last - 1])) --last;
    return value.substr(first, last - first);
}

// Nothing is stored until both [OK] and the code have been accepted. Fields are only filled here,
// not cleared, so the state must be reset before a new reply, as RequestUpdateInfo does.
int TfrmUpdate::ParseReply(const std::string& reply) {
    if (TagValue(reply, "[OK]") == kMissing) return 0;
    const std::string code = TagValue(reply, "[CODE]");
    // Only the first 32 characters count, so text behind the digits does no harm. The comparison
    // is case-sensitive and needs the lower-case digits DigestHex writes.
    if (code.size() < 32 || code.compare(0, 32, ExpectedCode(InstallationId())) != 0) return 0;
    const std::string update = TagValue(reply, "[UPDATE]");
    if (update != kMissing) {
        reply_.update = true;
        reply_.updateText = update;
    }
    const std::string page = TagValue(reply, "[UPDATEPATH]");
    if (page != kMissing) {
        reply_.updatePage = page;
    } else {
        // If both path tags are absent, the page becomes "<->", which OpenDownloadPage later turns
        // down because it is no web address.
        reply_.useFullPage = true;
        reply_.fullUpdatePage = TagValue(reply, "[UPDATEFULLPATH]");
    }
    // The flags must read exactly "TRUE"; other spellings leave the name and page fields
    // untouched.
    if (TagValue(reply, "[NEWVERSION]") == "TRUE") {
        reply_.newVersion = true;
        reply_.newVersionName = TagValue(reply, "[NEWVERSIONNAME]");
        reply_.newVersionPage = TagValue(reply, "[NEWVERSIONPATH]");
    }
    if (TagValue(reply, "[PROMO]") == "TRUE") {
        reply_.promo = true;
        reply_.promoPage = TagValue(reply, "[PROMOPATH]");
        reply_.promoForThis = TagValue(reply, "[PROMOPRO]") == "TRUE";
    }
    return 1;
}

// Null without a host, an owner or an item of that name; callers then leave the menu part out and
// go on.
QAction* TfrmUpdate::MenuItem(const char* name) const {
    MainHost* host = HostOf(this);
    QWidget* owner = host ? host->DialogOwner() : nullptr;
    return owner ? owner->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

int TfrmUpdate::RequestUpdateInfo() {
    const std::string site = web::ServiceSite();
    // Tested before anything is reset, so an unreachable site leaves the earlier reply and the
    // menu items as they were.
    if (!web::SiteReachable(site)) return 0;
    reply_ = Reply{};
    for (const char* name : {"mnuUpdate", "mnuNewVersion", "mnuPromo"})
        if (QAction* item = MenuItem(name)) item->setVisible(false);
    const QUrl address(QString::fromStdString(RequestAddress(site, InstallationId(), Italian())));
    if (!address.isValid()) return 0;
    // Set ahead of the fetch, because CppWebRegDocumentComplete drops a reply that arrives while
    // this is false.
    pending_ = true;
    // The call returns before the answer is there. A failed fetch brings no body and leaves the
    // memo text alone; with `this` as context, the callback does not run once the window is gone.
    web::FetchBounded(*net_, address, kReplyLimit, requestTimeoutMs, this, [this](std::optional<QByteArray> body) {
        if (body) CppWebRegDocumentComplete(body->toStdString());
    });
    return 1;
}

void TfrmUpdate::ApplyLanguage() {
    // After a reply the memo holds the service's own text, which a language change must not
    // overwrite.
    if (!replied_) memoDetail->setPlainText(Text(4521));
}

void TfrmUpdate::CppWebRegDocumentComplete(const std::string& reply) {
    if (!pending_) return;
    replied_ = true;
    memoDetail->clear();
    // The raw reply is shown before it is checked, so one that ParseReply rejects can still be
    // read; the button and the menu change only after a valid one.
    memoDetail->setPlainText(QString::fromUtf8(reply.data(), static_cast<qsizetype>(reply.size())));
    if (ParseReply(reply) != 1) return;
    const auto qs = [](const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); };
    if (reply_.update) {
        butUpdate->setEnabled(true);
        // The choice between the two pages is made once here; OpenDownloadPage looks only at the
        // result.
        reply_.downloadPage = reply_.useFullPage ? reply_.fullUpdatePage : reply_.updatePage;
        const QString ending = Text(reply_.useFullPage ? 4561 : 4551);
        lblUpdate->setText(Text(4550) + "  " + qs(reply_.updateText) + "\n" + ending);
        if (QAction* item = MenuItem("mnuUpdate")) {
            item->setText(Text(890) + " > " + qs(reply_.updateText));
            item->setVisible(true);
        }
    }
    if (QAction* item = reply_.newVersion ? MenuItem("mnuNewVersion") : nullptr) {
        item->setText(Text(891) + " > " + qs(reply_.newVersionName));
        item->setVisible(true);
    }
    // The caption is set for any promotion, but the item becomes visible only when the reply also
    // marks it as meant for this program.
    if (QAction* item = reply_.promo ? MenuItem("mnuPromo") : nullptr) {
        item->setText(Text(892));
        if (reply_.promoForThis) item->setVisible(true);
    }
}

// SiteReachable runs an event loop, so a reply can still arrive and change the state during that
// call.
int TfrmUpdate::OpenDownloadPage() {
    if (!web::SiteReachable(web::ServiceSite())) return 0;
    // From here on a late reply is ignored, so the address checked below is also the one that is
    // opened.
    pending_ = false;
    // The address comes from the service: only a web page goes to the desktop.
    if (!web::IsWebAddress(reply_.downloadPage)) return 0;
    return ShellOpen(reply_.downloadPage) ? 1 : 0;
}

void TfrmUpdate::butUpdateClick() { OpenDownloadPage(); }

// The first click takes the height from 209 to 345 and uncovers the memo, the next from 345 to
// 230, the one after that back to 345. The current height decides, so a resize by the user counts
// too.
void TfrmUpdate::butDettagliClick() { resize(width(), height() >= 300 ? 230 : 345); }
