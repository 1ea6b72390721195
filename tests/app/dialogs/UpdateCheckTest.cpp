// The update check and the news window against a loopback server: the request
// lines, the reply's tags, what the menus and the window show, and what reaches
// xdg-open.
#include <string>
#include <vector>

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QTextDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/dialogs/InternetNews.h"
#include "app/dialogs/Update.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/LoopbackServer.h"
#include "tests/app/support/RecordingMailClient.h"
#include "tests/support/MemoryUse.h"

namespace apptest {
namespace {

using Calls = std::vector<std::vector<std::string>>;

// Fixture shared by the update and news tests: an English main window, a loopback server named as
// the site in cfg/settings.ini, and a recorder standing in for xdg-open. The members are built in
// declaration order, so the server already has an address when the constructor body writes the
// settings.
class UpdateCheck : public AppTest {
protected:
    UpdateCheck() : m(MakeMain()), opener(folder.path(), true, "xdg-open") {
        m->mnuLinguaIngleseClick();
        UseSite(server.Site());
    }
    // The text in `more` takes the place of the default id line, so a caller that passes its own
    // settings also drops the fixed id 7f3a. Code() matches a reply only while that id is in
    // force.
    void UseSite(const std::string& site, const std::string& more = "id=7f3a\n") const {
        WriteFile("cfg/settings.ini", "[web]\nsite=" + site + "\n" + more);
    }
    QAction* Item(const char* name) const { return m->findChild<QAction*>(name); }
    // The code a reply must carry to be accepted, tied to the id that UseSite writes by default.
    // By the pattern checked further down it is the digest of "mireloart1:1.44.138:7f3a:reply".
    static std::string Code() { return TfrmUpdate::ExpectedCode("7f3a"); }
    // Serves `reply`, runs the request and waits until the memo shows it.
    void Serve(TfrmUpdate& update, const std::string& reply) {
        server.pages["/update/updatecenter.php"] = reply;
        ASSERT_EQ(update.RequestUpdateInfo(), 1);
        // RequestUpdateInfo returns 1 before the reply is in, so the memo's first text serves as
        // the "still waiting" mark. A refused reply ends the wait too, because the memo shows the
        // raw text whether or not its code matches.
        LoopbackServer::WaitFor([&] { return update.memoDetail->toPlainText() != "Not Connected!!!"; });
    }

    LoopbackServer server;
    std::unique_ptr<TestMain> m;
    RecordingMailClient opener;
};

TEST(UpdateTags, TagValueAsTheServiceWritesThem) {
    struct Case {
        const char* reply;
        const char* tag;
        const char* value;
    };
    // A value runs from the end of its tag to the next '[' or the end of the text, with blanks and
    // line ends trimmed at both sides but kept inside. "<->" means the tag is missing or nothing
    // at all follows it, while an empty value means that something follows but no text is left. So
    // "[OK][CODE]" gives "<->", but the same text with two spaces and a newline after it gives "".
    static const Case kCases[] = {
        {"[OK]yes[CODE]abc", "[OK]", "yes"},
        {"[UPDATE] 1.45 \r\n[UPDATE]1.46", "[UPDATE]", "1.45"},    // the first one counts
        {"[OK][UPDATEPATH]https://a.example/x", "[UPDATEPATH]", "https://a.example/x"},  // last char kept
        {"[OK][CODE]", "[CODE]", "<->"},                           // the tag ends the text
        {"[OK][CODE]  \n", "[CODE]", ""},
        {"[OK][CODE][UPDATE]x", "[CODE]", ""},                     // ended by '['
        {"[OK]", "[UPDATE]", "<->"},
        {"[ok]x", "[OK]", "<->"},                                  // case counts
        {"[UPDATE]line one\nline two[X]", "[UPDATE]", "line one\nline two"},
    };
    for (const Case& c : kCases) EXPECT_EQ(TfrmUpdate::TagValue(c.reply, c.tag), c.value) << c.reply;
}

TEST(UpdateTags, DigestOfIsLowerCaseMd5) {
    EXPECT_EQ(TfrmUpdate::DigestOf(""), "d41d8cd98f00b204e9800998ecf8427e");
    // The digests are written out here because the other tests build their expected codes with
    // DigestOf and ExpectedCode themselves, and would not notice if the digest changed on both
    // sides.
    EXPECT_EQ(TfrmUpdate::DigestOf("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(UpdateCheck, TheRequestLineCarriesVersionCodeIdAndLanguage) {
    TfrmUpdate update(m.get());
    // Both passes use the same window, so the second one shows that the language is taken when the
    // request is made and not when the window is created.
    for (const int language : {0, 1}) {
        if (language == 1) m->mnuLinguaItalianoClick();
        // Without this the second pass would still hold the first pass's request, and the count of
        // one below would fail.
        server.requests.clear();
        ASSERT_EQ(update.RequestUpdateInfo(), 1);
        server.WaitForRequests(1);
        ASSERT_EQ(server.requests.size(), 1u);
        // With no update_request setting, the code is the digest of program, version and the word
        // "request", joined by colons. The setting written further down replaces that whole text:
        // "r:%VER%" becomes "r:1.44.138" before it is digested.
        const std::string code = TfrmUpdate::DigestOf("mireloart1:1.44.138:request");
        EXPECT_EQ(server.requests[0], "GET /update/updatecenter.php?prog=mireloart1&ver=1.44.138&code=" + code +
                                          "&id=7f3a&lang=" + (language == 1 ? "ita" : "eng") + " HTTP/1.1");
    }
    m->mnuLinguaIngleseClick();
    // Without the id setting the id is a digest of the machine; the texts come from the settings.
    UseSite(server.Site(), "update_request=r:%VER%\n");
    const std::string id = TfrmUpdate::InstallationId();
    // The value depends on the machine running the test, so only its form is checked: "0" or the
    // 32 digits of a digest.
    EXPECT_TRUE(id == "0" || id.size() == 32) << id;
    EXPECT_EQ(TfrmUpdate::RequestCode(), TfrmUpdate::DigestOf("r:1.44.138"));
    EXPECT_EQ(TfrmUpdate::ExpectedCode("z"), TfrmUpdate::DigestOf("mireloart1:1.44.138:z:reply"));
}

TEST_F(UpdateCheck, RepliesFillTheMenusAndTheWindow) {
    struct Case {
        const char* name;
        std::string reply;
        bool update;            // mnuUpdate shown, butUpdate enabled
        int ending;             // the label's last line (0: unchanged)
        std::string download;   // the chosen download page
        bool newVersion, promo;
    };
    // The smallest accepted start of a reply: an OK tag with a value, then the matching code. The
    // cases add tags to it, or break one of the two parts to have the whole reply refused.
    const std::string ok = "[OK]1[CODE]" + Code();
    // The number in `ending` is a language string that follows the kind of page: 4551 with
    // UPDATEPATH, 4561 with UPDATEFULLPATH. Flags such as NEWVERSION count only as upper-case
    // TRUE, and when a tag is doubled the first page wins.
    const std::vector<Case> cases = {
        {"update with a page", ok + "[UPDATE]1.45[UPDATEPATH]https://dl.example/p", true, 4551, "https://dl.example/p",
         false, false},
        {"full page", ok + "[UPDATE]1.45[UPDATEFULLPATH]https://dl.example/full", true, 4561,
         "https://dl.example/full", false, false},
        {"wrong code", "[OK]1[CODE]" + std::string(32, '0') + "[UPDATE]1.45[UPDATEPATH]https://x.example", false, 0,
         "", false, false},
        {"no OK", "[CODE]" + Code() + "[UPDATE]1.45", false, 0, "", false, false},
        {"new version lower case", ok + "[NEWVERSION]true[NEWVERSIONNAME]2.0", false, 0, "", false, false},
        {"new version and promotion", ok + "[NEWVERSION]TRUE[NEWVERSIONNAME]2.0[PROMO]TRUE[PROMOPRO]TRUE", false, 0,
         "", true, true},
        {"doubled tag", ok + "[UPDATE]1.45[UPDATEPATH]https://a.example/1[UPDATEPATH]https://b.example/2", true,
         4551, "https://a.example/1", false, false},
    };
    // Each case gets a new update window, but the menu items belong to the main window and live
    // through the whole loop. The refused reply in the third case therefore also checks that the
    // update item shown by the second is hidden again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmUpdate update(m.get());
        // Taken before the request, as the text the label must still have when the reply brings no
        // update.
        const QString label = update.lblUpdate->text();
        Serve(update, c.reply);
        EXPECT_EQ(update.memoDetail->toPlainText().toStdString(), c.reply);
        EXPECT_EQ(Item("mnuUpdate")->isVisible(), c.update);
        EXPECT_EQ(update.butUpdate->isEnabled(), c.update);
        if (c.update) {
            EXPECT_EQ(Item("mnuUpdate")->text(), "Update available > 1.45");
            EXPECT_EQ(update.lblUpdate->text(), "An update is available:  1.45\n" +
                                                    QString::fromUtf8(g_Engine->GetLanguage()->GetString(c.ending)));
        } else {
            EXPECT_EQ(update.lblUpdate->text(), label);
        }
        EXPECT_EQ(update.State().downloadPage, c.download);
        EXPECT_EQ(Item("mnuNewVersion")->isVisible(), c.newVersion);
        if (c.newVersion) EXPECT_EQ(Item("mnuNewVersion")->text(), "New version > 2.0");
        EXPECT_EQ(Item("mnuPromo")->isVisible(), c.promo);
        if (c.promo) EXPECT_EQ(Item("mnuPromo")->text(), "Special offer");
    }
}

TEST_F(UpdateCheck, OversizedSlowAndMissingRepliesAreNoReply) {
    const std::string valid = "[OK]1[CODE]" + Code() + "[UPDATE]1.45[UPDATEPATH]https://dl.example/p";
    {
        TfrmUpdate update(m.get());
        // The padding alone puts the reply over the limit. Its tags and code would be accepted,
        // and the trailing blanks would be trimmed from the last value, so only the length can be
        // the cause of the refusal.
        server.pages["/update/updatecenter.php"] = valid + std::string(TfrmUpdate::kReplyLimit, ' ');
        ASSERT_EQ(update.RequestUpdateInfo(), 1);
        server.WaitForRequests(1);
        // The condition is never true, so this waits out its full limit and gives a wrongly
        // accepted reply time to reach the memo. Checking at once would pass even if the reply
        // came in a moment later.
        LoopbackServer::WaitFor([] { return false; }, 1);
        EXPECT_EQ(update.memoDetail->toPlainText(), "Not Connected!!!");
        EXPECT_FALSE(Item("mnuUpdate")->isVisible());
    }
    {
        TfrmUpdate update(m.get());
        // Shortened so that the request can give up during the wait below instead of after its
        // usual time.
        update.requestTimeoutMs = 300;
        server.silent = {"/update/updatecenter.php"};
        ASSERT_EQ(update.RequestUpdateInfo(), 1);
        LoopbackServer::WaitFor([] { return false; }, 1);
        EXPECT_EQ(update.memoDetail->toPlainText(), "Not Connected!!!");
        EXPECT_FALSE(update.butUpdate->isEnabled());
    }
}

TEST_F(UpdateCheck, NoSiteOrNoAnswerSendsNothing) {
    TfrmUpdate update(m.get());
    const int before = server.connections;
    // An empty site, a scheme that is not for the web, and a web address on a port where no server
    // is expected. The last one is well formed, so its 0 means that the failed connection is known
    // before the call returns.
    for (const std::string site : {"", "ftp://127.0.0.1:1", "http://127.0.0.1:1"}) {
        UseSite(site);
        EXPECT_EQ(update.RequestUpdateInfo(), 0) << site;
        EXPECT_EQ(InternetNewsAvailable(), 0) << site;
        EXPECT_FALSE(update.RequestPending()) << site;
    }
    LoopbackServer::WaitFor([] { return false; }, 1);
    EXPECT_EQ(server.connections, before);
    EXPECT_TRUE(server.requests.empty());
    // With the working address back the answer turns to 1, so the zeros above came from the
    // setting, which is read again at each call.
    UseSite(server.Site());
    EXPECT_EQ(InternetNewsAvailable(), 1);
}

TEST_F(UpdateCheck, OnlyWebDownloadPagesReachXdgOpen) {
    struct Case {
        std::string page;
        int opened;
    };
    const std::vector<Case> cases = {
        {"https://dl.example/get?v=1.45&x=%20y", 1},
        {"http://dl.example/p", 1},
        {"javascript:alert(1)", 0},
        {"file:///etc/passwd", 0},
        {"-h", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Calls left from the case before would satisfy WaitForCalls at once and spoil the check
        // for an empty list.
        opener.Forget();
        TfrmUpdate update(m.get());
        Serve(update, "[OK]1[CODE]" + Code() + "[UPDATE]1.45[UPDATEPATH]" + c.page);
        // The page is stored as received even when it will not be opened; the choice by scheme
        // falls in OpenDownloadPage.
        ASSERT_EQ(update.State().downloadPage, c.page);
        EXPECT_EQ(update.OpenDownloadPage(), c.opened);
        EXPECT_FALSE(update.RequestPending());
        // One call with one argument, equal to the page character for character: the '&' and the
        // "%20" of the first case arrive unchanged.
        if (c.opened) EXPECT_EQ(opener.WaitForCalls(1), (Calls{{c.page}}));
        else EXPECT_TRUE(opener.Calls().empty());
    }
    // Before any reply the page is empty: nothing opens.
    TfrmUpdate fresh(m.get());
    EXPECT_EQ(fresh.OpenDownloadPage(), 0);
}

TEST_F(UpdateCheck, TheWindowsSizesTitlesAndDetailsToggle) {
    TfrmUpdate update(m.get());
    EXPECT_EQ(update.size(), QSize(592, 209));
    EXPECT_EQ(update.windowTitle(), "| VELMAR SOFTWARE UPDATE CENTER |");
    EXPECT_TRUE(update.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(update.butUpdate->isEnabled());
    // Closing the details gives 230, not the 209 the window starts with, so the first height is
    // never restored by the toggle.
    for (const int expected : {345, 230, 345}) {
        update.butDettagliClick();
        EXPECT_EQ(update.height(), expected);
    }
    TfrmInternetNews news(m.get());
    EXPECT_EQ(news.size(), QSize(800, 650));
    EXPECT_TRUE(news.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(TfrmInternetNews::NewsAddress("https://s.example", true),
              "https://s.example/news/internetnews.php?len=ita&ver=mrl_art1&news=2");
}

TEST_F(UpdateCheck, TheNewsWindowLoadsThePageAndHidingSetsTool181) {
    server.pages["/news/internetnews.php"] =
        "<html><body><p>Spring news</p><img src=\"file:///etc/hostname\"><img src=\"pic.png\">"
        "<a href=\"javascript:x()\">x</a>"
        "<script>document.write('ran')</script></body></html>";
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The unequal sides make the picture easy to tell from a placeholder when its size is checked
    // below.
    QImage dot(3, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    dot.save(&buffer, "PNG");
    server.pages["/news/pic.png"] = png.toStdString();
    for (const int language : {1, 0}) {
        if (language == 1) m->mnuLinguaItalianoClick();
        else m->mnuLinguaIngleseClick();
        server.requests.clear();
        TfrmInternetNews news(m.get());
        news.show();
        EXPECT_TRUE(news.timerNews.isActive());
        LoopbackServer::WaitFor([&] { return news.CppWebBrowser->toPlainText().contains("Spring news"); });
        EXPECT_TRUE(news.CppWebBrowser->toPlainText().contains("Spring news"));
        // The word stands in the script's own source, so this fails if the script runs and also if
        // its text is shown as part of the page.
        EXPECT_FALSE(news.CppWebBrowser->toPlainText().contains("ran"));
        // The page's own picture comes over the network; the local file is never read.
        const QUrl picture(QString::fromStdString(server.Site() + "/news/pic.png"));
        LoopbackServer::WaitFor([&] {
            return !news.CppWebBrowser->document()->resource(QTextDocument::ImageResource, picture).value<QImage>().isNull();
        });
        EXPECT_EQ(news.CppWebBrowser->document()->resource(QTextDocument::ImageResource, picture).value<QImage>().size(),
                  QSize(3, 2));
        EXPECT_TRUE(news.CppWebBrowser->document()
                        ->resource(QTextDocument::ImageResource, QUrl("file:///etc/hostname"))
                        .toByteArray()
                        .isEmpty());
        // Exactly the page and its one network picture. "pic.png" is relative and resolves against
        // the page's address, which gives /news/pic.png.
        ASSERT_EQ(server.requests.size(), 2u);
        EXPECT_EQ(server.requests[1], "GET /news/pic.png HTTP/1.1");
        EXPECT_EQ(server.requests[0], std::string("GET /news/internetnews.php?len=") +
                                          (language == 1 ? "ita" : "eng") + "&ver=mrl_art1&news=2 HTTP/1.1");
        // Emits the browser's signal directly, as a click on the link would. The check after the
        // loop shows that nothing was handed to xdg-open.
        news.CppWebBrowser->anchorClicked(QUrl("javascript:x()"));
        // Moves the tool away from 181 first, so that the value found after hiding can only come
        // from the hiding.
        m->SetTool(0);
        news.hide();
        EXPECT_EQ(m->GetTool(), 181);
        EXPECT_FALSE(news.timerNews.isActive());
    }
    EXPECT_TRUE(opener.Calls().empty());
}

// Pictures of the news page are bounded by their decoded pixels: one larger than
// a picture may be is left out, and so is what goes past the page's total.
TEST_F(UpdateCheck, NewsPicturesAreBoundedByTheirPixels) {
    struct Case {
        const char* name;
        int side, count;  // square pictures of side x side, each at its own address
        int shown;
    };
    // Whole pictures of 4,000,000 pixels that fit into the page's total, rounded down, so the
    // expectation follows the constant if that changes.
    const int fitting = static_cast<int>(TNewsBrowser::kPagePixels / (2000 * 2000));
    const Case cases[] = {{"pictures larger than one may be", 3000, 8, 0},
                          {"more pictures than the page holds", 2000, 24, fitting},
                          {"small pictures", 40, 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray png;
        {
            // A plain colour packs into a very small PNG, while 2000 x 2000 pixels at four bytes
            // take 16,000,000 bytes once decoded. The limit must therefore go by pixels, not by
            // the size of the download.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImage plain(c.side, c.side, QImage::Format_RGB32);
            plain.fill(Qt::darkGreen);
            plain.save(&buffer, "PNG");
        }
        std::string page = "<html><body><p>Pictures</p>";
        for (int i = 0; i < c.count; ++i) {
            const std::string name = "/news/p" + std::to_string(c.side) + "_" + std::to_string(i) + ".png";
            server.pages[name] = png.toStdString();
            // Dropping the six characters of "/news/" leaves an address relative to the page, for
            // example "p40_0.png".
            page += "<img src=\"" + name.substr(6) + "\">";
        }
        server.pages["/news/internetnews.php"] = page + "</body></html>";
        server.requests.clear();
        // VmHWM is the peak of resident memory and does not fall by itself. Without the reset, an
        // earlier case's peak could hide what this one uses.
        testsupport::ResetPeakMemory();
        const long before = testsupport::StatusKilobytes("VmHWM");
        TfrmInternetNews news(m.get());
        news.show();
        const auto shown = [&] {
            int n = 0;
            for (int i = 0; i < c.count; ++i) {
                const QUrl address(QString::fromStdString(server.Site() + "/news/p" + std::to_string(c.side) + "_" +
                                                          std::to_string(i) + ".png"));
                if (!news.CppWebBrowser->document()->resource(QTextDocument::ImageResource, address).value<QImage>().isNull())
                    ++n;
            }
            return n;
        };
        // One request for the page and one for each picture, including those that will be left
        // out: nine in the first case.
        server.WaitForRequests(static_cast<size_t>(1 + c.count));
        // With 0 expected this is true at once, so the fixed wait that follows is what would
        // reveal a picture too many.
        LoopbackServer::WaitFor([&] { return shown() >= c.shown; });
        LoopbackServer::WaitFor([] { return false; }, 1);  // any late picture comes in too
        EXPECT_EQ(shown(), c.shown);
        // A sanitizer's allocator holds on to freed memory, which would make the peak say little
        // about the pictures.
        if (!testsupport::kSanitizedAllocator) {
            EXPECT_LT(testsupport::StatusKilobytes("VmHWM") - before, 200L * 1024);
        }
        news.hide();
    }
}

}  // namespace
}  // namespace apptest
