/*
 * Checks both ends of handing a poster image to another program over a local stream socket. The
 * window's command connects, saves the image, sends one frame with its path and stays busy until
 * the receiver closes; with nobody listening it starts the program once and retries on a timer.
 * Each test works in a scratch runtime folder with a stub program that records its starts. Most
 * tests listen first, trigger the command and let WaitUntil run the event loop until the sender is
 * idle. The last ones put a peer with another user id in a child process and expect either side to
 * refuse it.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include "app/panels/FrameTop.h"
#include "app/window/PosterHandOver.h"
#include "app/window/PosterSender.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/OtherUserPeer.h"
#include "tests/app/support/PosterTestReceiver.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Lowest byte first, whatever the host's byte order: 1085 is 0x43D and gives 3D 04 00 00.
std::string U32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // Returning false passes the event on, so the watched widget still paints.
        return false;
    }
};

class PosterHandOver : public AppTest {
protected:
    // runtime is declared before m, so the socket folder is set up before the window exists and
    // outlives it; members are destroyed in reverse order.
    PosterHandOver() : runtime(folder / "run"), m(MakeMain()) {
        m->mnuLinguaIngleseClick();
        // The returned path is the stub's record, which gains a line for each start. It does not
        // exist until the stub first runs, so its absence proves that nothing was started.
        starts = WriteStubPoster(folder.path());
    }
    void MakeDocument(int w, int h) {
        int dpi = 72, bleed = 0, pages = 1;
        uint8_t unit = 3;
        // The command returns a pointer to an int, and 1 means that the document was made.
        ASSERT_EQ(*static_cast<int*>(g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)),
                  1);
    }
    std::string Bmp() const { return (folder / "share/poster.bmp").string(); }
    // The sender exists only once the command has run, so call this after the first trigger; Idle
    // checks the pointer itself.
    CPosterSender& Sender() { return *m->posterSender; }
    bool Idle() { return m->posterSender && !m->posterSender->Busy(); }

    ScopedRuntimeDir runtime;
    std::unique_ptr<TestMain> m;
    fs::path starts;
};

TEST_F(PosterHandOver, TheSocketIsInTheRuntimeFolderOrNamedForTheUser) {
    EXPECT_EQ(PosterSocketPath(), (folder / "run/mirelo-poster").string());
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(PosterSocketPath(), "/tmp/mirelo-poster-" + std::to_string(getuid()));
}

TEST_F(PosterHandOver, TheFrameIsTheTypeTheLengthAndThePathWithoutANul) {
    // The length counts the path's bytes with no terminator: "/p/share/poster.bmp" has 19.
    EXPECT_EQ(EncodePosterFrame("/p/share/poster.bmp"), U32(1085) + U32(19) + "/p/share/poster.bmp");
    EXPECT_EQ(EncodePosterFrame(""), U32(1085) + U32(0));
    EXPECT_EQ(EncodePosterFrame(std::string(4096, 'a')).size(), 8u + 4096u);
    // 4096 bytes is the longest path; one more gives an empty frame instead of a shortened path.
    EXPECT_TRUE(EncodePosterFrame(std::string(4097, 'a')).empty());

    using S = CPosterFrameReader::State;
    // The accented letter takes two bytes, so that row checks that lengths are in bytes. Cutting
    // at 11 leaves the 8 byte header and 3 of the path's 8 bytes, which is merely incomplete. A
    // wrong type, a length over 4096 and a byte after the end are each bad.
    const struct {
        std::string bytes;
        S state;
        std::string path;
    } rows[] = {
        {EncodePosterFrame("/p/\xc3\xa8/poster.bmp"), S::Done, "/p/\xc3\xa8/poster.bmp"},
        {EncodePosterFrame(""), S::Done, ""},
        {EncodePosterFrame("/p/a.bmp").substr(0, 11), S::More, ""},
        {U32(1084) + U32(3) + "/ab", S::Bad, ""},
        {U32(1085) + U32(4097), S::Bad, ""},
        {EncodePosterFrame("/a") + "x", S::Bad, ""},
    };
    for (const auto& row : rows) {
        // Whole, and a byte at a time.
        CPosterFrameReader whole, bytewise;
        EXPECT_EQ(whole.Feed(row.bytes), row.state) << row.bytes;
        S last = S::More;
        // Only the state after the last byte counts. In the row that ends in "x" the reader is
        // done after byte 10 and must still turn bad on byte 11; after a wrong type it must stay
        // bad while more bytes come.
        for (char c : row.bytes) last = bytewise.Feed(std::string_view(&c, 1));
        EXPECT_EQ(last, row.state) << row.bytes;
        if (row.state == S::Done) {
            EXPECT_EQ(whole.path(), row.path);
            EXPECT_EQ(bytewise.path(), row.path);
        }
    }
}

TEST_F(PosterHandOver, TheToolsMenuAndTheTopStripStartTheHandOver) {
    auto* tools = m->findChild<QAction*>("mnuTools");
    ASSERT_NE(tools, nullptr);
    const QList<QAction*> bar = m->menuBar()->actions();
    // The Tools menu has to stand directly before the Share menu.
    EXPECT_EQ(bar.indexOf(tools) + 1, bar.indexOf(m->mnuShare->menuAction()));
    EXPECT_EQ(tools->text(), "&Tools");
    ASSERT_EQ(m->mnuTools->actions().size(), 1);
    EXPECT_EQ(m->mnuTools->actions()[0]->objectName(), "mnuTools_Poster");
    EXPECT_EQ(m->mnuTools_Poster->text(), "Poster Maker...");

    TestPosterReceiver receiver;
    ASSERT_TRUE(receiver.Listen());
    MakeDocument(40, 30);
    m->mnuTools_Poster->trigger();
    // Waiting for Idle as well as the frame matters, because a second trigger while the sender is
    // busy would be ignored.
    ASSERT_TRUE(WaitUntil([&] { return receiver.Frames() == 1 && Idle(); }));
    m->frameTopMain->popmnuTools_PosterMaker->trigger();
    ASSERT_TRUE(WaitUntil([&] { return receiver.Frames() == 2 && Idle(); }));
    EXPECT_TRUE(dialogs.messages.empty());
}

// A receiver that answers: the image is saved, then exactly one frame comes,
// and the command goes on until the receiver closes.
TEST_F(PosterHandOver, WithAReceiverOneFrameComesAfterTheImageAndNothingStarts) {
    // This receiver keeps the connection open until told, which holds the sender in its busy state
    // for the checks below.
    TestPosterReceiver receiver(TestPosterReceiver::Close::WhenTold);
    ASSERT_TRUE(receiver.Listen());
    QSize atFrame;
    // The image is loaded at the moment the frame arrives, so a right size shows that the file was
    // complete before its path was sent.
    receiver.onFrame = [&](const std::string& path) { atFrame = QImage(QString::fromStdString(path)).size(); };
    MakeDocument(64, 48);
    m->mnuTools_PosterClick();
    ASSERT_TRUE(WaitUntil([&] { return receiver.Frames() == 1; }));
    EXPECT_EQ(atFrame, QSize(64, 48));
    const auto* saved = m->Find(0x6);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->text, Bmp());

    // A condition that is never true makes this a plain 200 ms wait with the event loop running,
    // time for an unwanted second frame or an early end to show.
    WaitUntil([] { return false; }, 200);
    EXPECT_TRUE(Sender().Busy());
    ASSERT_EQ(receiver.connections.size(), 1u);
    const std::string bytes = receiver.connections[0].bytes.toStdString();
    EXPECT_EQ(bytes, U32(1085) + U32(static_cast<uint32_t>(Bmp().size())) + Bmp());
    // The search starts at 8 because the header's two numbers contain zero bytes of their own.
    EXPECT_EQ(bytes.find('\0', 8), std::string::npos);
    // A second command while the receiver works does nothing.
    m->mnuTools_PosterClick();
    WaitUntil([] { return false; }, 50);
    EXPECT_EQ(receiver.connections.size(), 1u);

    receiver.CloseNow();
    EXPECT_TRUE(WaitUntil([&] { return Idle(); }));
    EXPECT_FALSE(Sender().ProgramStarted());
    EXPECT_FALSE(fs::exists(starts));
    EXPECT_TRUE(dialogs.messages.empty());
}

// No receiver: the stub, which never listens, is started once; fifteen tries
// follow 1500 ms apart on the timer while the window repaints; then text 1150.
TEST_F(PosterHandOver, WithoutAReceiverTheProgramStartsOnceAndFifteenTriesFollow) {
    MakeDocument(64, 48);
    m->show();
    PaintCounter counter;
    m->imgMain->installEventFilter(&counter);
    m->mnuTools_PosterClick();
    ASSERT_NE(m->posterSender, nullptr);
    EXPECT_TRUE(Sender().ProgramStarted());
    // The stub is a separate process and writes its record in its own time, so the test waits for
    // the line.
    EXPECT_TRUE(WaitUntil([&] { return CountLines(starts) == 1; }));
    QTimer& timer = Sender().timerRetry;
    for (int i = 1; i <= CPosterSender::kRetries; ++i) {
        // Being active at the top of each round shows that the failed try before it started the
        // timer again.
        ASSERT_TRUE(timer.isActive()) << i;
        EXPECT_EQ(timer.interval(), 1500);
        // The timer is stopped and its handler called by hand, so the fifteen waits of 1500 ms,
        // 22.5 seconds in all, need not pass.
        timer.stop();
        const int before = counter.paints;
        m->imgMain->update();
        // A repaint between two tries shows that the wait leaves the event loop free.
        EXPECT_TRUE(WaitUntil([&] { return counter.paints > before; }, 2000)) << i;
        if (i == 5) m->mnuTools_PosterClick();  // does nothing during the wait
        EXPECT_TRUE(dialogs.messages.empty());
        Sender().timerRetryTimer();
        // In round 5 this also shows that the extra click was not counted as a try.
        EXPECT_EQ(Sender().Retries(), i);
    }
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(Sender().Busy());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, g_Engine->GetLanguage()->GetString(1150));
    EXPECT_EQ(dialogs.messages[0].caption, "mnuTools_PosterClick");
    EXPECT_FALSE(fs::exists(Bmp()));
    // The image is written only once a receiver is connected, so giving up leaves neither a file
    // nor a save command.
    EXPECT_FALSE(m->WasSent(0x6));
    EXPECT_EQ(CountLines(starts), 1);
}

// On the real timer the first try after the start finds a receiver that came up
// meanwhile; the command itself returned at once.
TEST_F(PosterHandOver, AReceiverThatComesUpIsFoundByTheNextTry) {
    MakeDocument(20, 10);
    const auto start = Clock::now();
    m->mnuTools_PosterClick();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(300));
    TestPosterReceiver receiver;
    // The receiver listens only after the stub has started, so the command's first attempt cannot
    // have found it.
    ASSERT_TRUE(WaitUntil([&] { return CountLines(starts) == 1; }));
    ASSERT_TRUE(receiver.Listen());
    ASSERT_TRUE(WaitUntil([&] { return receiver.Frames() == 1 && Idle(); }));
    // A coarse QTimer may fire about 5 percent early, 1425 ms for an interval of 1500, so the
    // bound sits a little lower.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1400));
    EXPECT_EQ(Sender().Retries(), 1);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PosterHandOver, WithoutADocumentOrWithAnEarlyCloseTheCommandEndsSilently) {
    // The row without a document comes first, since the one MakeDocument creates stays for the
    // rest of the test.
    const struct {
        bool document;
        TestPosterReceiver::Close close;
    } rows[] = {{false, TestPosterReceiver::Close::AfterFrame}, {true, TestPosterReceiver::Close::OnConnect}};
    for (const auto& row : rows) {
        // Made anew for each row, so the first socket is given up before the second receiver
        // listens.
        TestPosterReceiver receiver(row.close);
        ASSERT_TRUE(receiver.Listen());
        if (row.document) MakeDocument(20, 10);
        m->mnuTools_PosterClick();
        ASSERT_TRUE(WaitUntil([&] { return receiver.connections.size() == 1 && Idle(); }));
        WaitUntil([] { return false; }, 50);
        EXPECT_EQ(receiver.Frames(), 0);
        EXPECT_TRUE(receiver.connections[0].bytes.isEmpty());
        // Checked only without a document; when the receiver closes early, the test leaves open
        // whether the image was already written.
        if (!row.document) EXPECT_FALSE(fs::exists(Bmp()));
        EXPECT_FALSE(Sender().ProgramStarted());
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PosterHandOver, ClosingTheWindowDropsTheWaitSilently) {
    MakeDocument(20, 10);
    m->mnuTools_PosterClick();
    ASSERT_TRUE(Sender().Busy());
    // Destroys the window while the sender still waits for its next try; the pending wait must end
    // with it and show no message.
    m.reset();
    WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PosterHandOver, OneReceiverAtATimeAndAStaleSocketIsReplaced) {
    // A socket file that nobody listens on any more.
    {
        // bind creates the socket file and closing the descriptor does not remove it, which leaves
        // a path that exists but refuses connections.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // One byte less than the field is copied into a zeroed struct, so the path stays
        // terminated.
        std::strncpy(addr.sun_path, PosterSocketPath().c_str(), sizeof addr.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
    }
    CPosterReceiver first, second;
    std::vector<std::string> paths;
    first.received = [&](const std::string& p) { paths.push_back(p); };
    ASSERT_TRUE(first.Listen());
    // The path is now in use by a live listener, so it must not be taken for a stale one and
    // replaced.
    EXPECT_FALSE(second.Listen());
    struct stat st{};
    ASSERT_EQ(::stat(PosterSocketPath().c_str(), &st), 0);
    // The mask picks the permission bits of group and others, all of which must be off.
    EXPECT_EQ(st.st_mode & 0077, 0u);  // the user's only
    MakeDocument(20, 10);
    m->mnuTools_PosterClick();
    ASSERT_TRUE(WaitUntil([&] { return paths.size() == 1 && Idle(); }));
    EXPECT_EQ(paths[0], Bmp());
}

// ---- peers of another user (only root can make one) ------------------------------------

TEST_F(PosterHandOver, ASocketOfAnotherUserGetsNoImage) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    OpenRuntime open;
    const std::string path = PosterSocketPath();
    // The read end of the child's pipe, which also carries the lambda's result: 'e' for failed
    // setup, 't' for no connection in time, '0' for no bytes received and 'x' for some.
    int answer = -1;
    // The child listens, says it is ready ('r'), then counts the bytes it gets.
    const pid_t child = AsNobody(&answer, [&](int out) -> char {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) return 'e';
        (void)!::write(out, "r", 1);
        if (!Readable(fd, 10000)) return 't';
        const int c = ::accept(fd, nullptr, nullptr);
        char buf[64];
        long total = 0;
        // Ends when the other side closes, on an error, or after ten seconds without data.
        for (ssize_t n; Readable(c, 10000) && (n = ::read(c, buf, sizeof buf)) > 0;) total += n;
        return total == 0 ? '0' : 'x';
    });
    ASSERT_GT(child, 0);
    char c = 0;
    // The command must not run before the child listens, or the window would find no socket and
    // start the program instead.
    ASSERT_TRUE(Readable(answer, 10000));
    ASSERT_EQ(::read(answer, &c, 1), 1);
    ASSERT_EQ(c, 'r');
    MakeDocument(20, 10);
    m->mnuTools_PosterClick();
    EXPECT_TRUE(WaitUntil([&] { return Idle(); }));
    ASSERT_TRUE(Readable(answer, 10000));
    ASSERT_EQ(::read(answer, &c, 1), 1);
    EXPECT_EQ(c, '0');  // connected, refused, nothing sent
    ::waitpid(child, nullptr, 0);
    ::close(answer);
    EXPECT_FALSE(fs::exists(Bmp()));
    // A listener of the wrong user counts as a refusal and not as a missing receiver, so the
    // program is not started either.
    EXPECT_FALSE(Sender().ProgramStarted());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PosterHandOver, TheReceiverRefusesASenderOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    OpenRuntime open;
    CPosterReceiver receiver;
    std::vector<std::string> paths;
    receiver.received = [&](const std::string& p) { paths.push_back(p); };
    ASSERT_TRUE(receiver.Listen());
    // The file mode keeps others out; let the peer reach the socket so the uid check answers.
    ASSERT_EQ(::chmod(PosterSocketPath().c_str(), 0777), 0);
    const std::string path = PosterSocketPath();
    int answer = -1;
    // The child sends a whole frame and waits for the receiver to close ('c').
    const pid_t child = AsNobody(&answer, [&](int) -> char {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 'e';
        const std::string frame = EncodePosterFrame("/tmp/x.bmp");
        (void)!::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        char buf[8];
        // Closing with unread data can reach the peer as a reset instead of a normal end of
        // stream, so both 0 and a negative read count as closed.
        return Readable(fd, 10000) && ::read(fd, buf, sizeof buf) <= 0 ? 'c' : 't';
    });
    ASSERT_GT(child, 0);
    char c = 0;
    // The receiver lives in this process and needs the event loop to accept and close. The pipe is
    // therefore polled with no timeout inside WaitUntil; a blocking read would leave both sides
    // waiting.
    ASSERT_TRUE(WaitUntil([&] { return Readable(answer, 0); }));
    ASSERT_EQ(::read(answer, &c, 1), 1);
    EXPECT_EQ(c, 'c');
    ::waitpid(child, nullptr, 0);
    ::close(answer);
    WaitUntil([] { return false; }, 50);
    EXPECT_TRUE(paths.empty());

    // The same user's frame is taken.
    MakeDocument(20, 10);
    m->mnuTools_PosterClick();
    // A count of exactly 1 shows that the refused frame never arrived and that the receiver goes
    // on serving after a refusal.
    ASSERT_TRUE(WaitUntil([&] { return paths.size() == 1 && Idle(); }));
    EXPECT_EQ(paths[0], Bmp());
}

}  // namespace
}  // namespace apptest
