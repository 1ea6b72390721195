/*
 * Sends frames over the local hand-over socket and checks what the receiver loads, refuses or
 * drops. A frame is a code, a length and a path; a good one makes the window load and lay out the
 * picture before the connection closes. Sender and receiver mostly share one thread, so waits have
 * to keep the event loop running or nothing is accepted. The other tests cover stalled senders, a
 * lost or stale socket file, a sender of another user, and loading by a double click in the
 * thumbnail list.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include <QListWidget>
#include <QLocalSocket>
#include <QTreeWidget>

#include "services/TreeViewThumb.h"
#include "surface/Surface.h"
#include "tests/app/support/OtherUserPeer.h"
#include "tests/poster/PosterTestSupport.h"
#include "ui/PosterHandOver.h"

namespace postertest {
namespace {

// Low byte first: 1085 is 0x43D and becomes the bytes 3D 04 00 00.
std::string U32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

class PosterReception : public PosterTest {
protected:
    // Sends the bytes on the hand-over socket and waits for the receiver to close;
    // `atClose` runs as the close arrives.
    bool Send(const std::string& bytes, const std::function<void()>& atClose = {}) {
        QLocalSocket socket;
        bool closed = false;
        // Connected before the socket is opened, so that a quick close cannot be missed. False
        // from Send means no connection within 2 seconds or no close within 10.
        QObject::connect(&socket, &QLocalSocket::disconnected, [&] {
            closed = true;
            if (atClose) atClose();
        });
        socket.connectToServer(QString::fromStdString(PosterSocketPath()));
        if (!socket.waitForConnected(2000)) return false;
        socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
        socket.flush();
        return apptest::WaitUntil([&] { return closed; }, 10000);
    }
    std::unique_ptr<poster::TfrmMain> w;
};

TEST_F(PosterReception, TheImageIsLaidOutBeforeTheConnectionCloses) {
    w = MakeWindow();
    ASSERT_TRUE(w->Receiving());
    const std::string image = WriteImage(folder / "share_poster.bmp", 1000, 500).string();
    bool laidOutAtClose = false;
    // The state is sampled inside the close handler. Looking only after Send would also pass if
    // the layout came after the close.
    ASSERT_TRUE(Send(EncodePosterFrame(image), [&] {
        laidOutAtClose = w->Surface() != nullptr && w->layout == poster::Layout{2, 1, 700, 500};
    }));
    EXPECT_TRUE(laidOutAtClose);
    EXPECT_TRUE(messages.calls.empty()) << Texts();
}

TEST_F(PosterReception, OtherMessagesAndOverlongPathsChangeNothing) {
    w = MakeWindow();
    const std::string image = WriteImage(folder / "share_poster.bmp", 1000, 500).string();
    // The first frame is well formed but for its code, 1084 instead of 1085. The second has the
    // right code but announces and carries 4097 path bytes. Send must return true for both: a
    // refused sender is closed, not left waiting.
    const std::string cases[] = {
        U32(1084) + U32(static_cast<uint32_t>(image.size())) + image,
        U32(1085) + U32(4097) + std::string(4097, 'x'),
    };
    for (const std::string& bytes : cases) {
        EXPECT_TRUE(Send(bytes));
        EXPECT_EQ(w->Surface(), nullptr);
    }
    EXPECT_TRUE(messages.calls.empty()) << Texts();
    // The receiver still takes the next frame.
    EXPECT_TRUE(Send(EncodePosterFrame(image)));
    EXPECT_NE(w->Surface(), nullptr);
}

// A raw client of the hand-over socket that sends `bytes` and keeps its end open.
class RawClient {
public:
    explicit RawClient(const std::string& bytes) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = PosterSocketPath();
        // The address was zeroed and one byte is held back, so the path stays terminated even when
        // it is cut.
        std::memcpy(addr.sun_path, path.c_str(), std::min(path.size(), sizeof addr.sun_path - 1));
        // True only when the socket exists, the connection stands and the whole text was sent in
        // one call. MSG_NOSIGNAL turns a write to a closed peer into an error instead of a signal
        // that would end the test program.
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                     ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The object owns the descriptor; a copy would close it twice.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    bool connected() const { return connected_; }
    // True once the receiver closed its end.
    bool Closed() const {
        char c;
        // Does not block: 0 means the peer closed, while an open connection without data gives -1.
        // It would take a byte off the stream if the receiver ever answered.
        return ::recv(fd_, &c, 1, MSG_DONTWAIT) == 0;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// Senders that stop halfway hold the receiver only a few seconds and only so
// many at once; the socket outlives them and the loss of its file.
TEST_F(PosterReception, HalfFramesAreDroppedAndTheSocketSurvives) {
    CPosterReceiver receiver;
    std::vector<std::string> got;
    receiver.received = [&](const std::string& path) { got.push_back(path); };
    ASSERT_TRUE(receiver.Listen());
    // Twelve bytes are the two 4-byte numbers and "/tmp", so the receiver knows the length and
    // waits for a rest that does not come.
    const std::string half = EncodePosterFrame("/tmp/half-sent.bmp").substr(0, 12);
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 40; ++i) {
        clients.push_back(std::make_unique<RawClient>(half));
        ASSERT_TRUE(clients.back()->connected()) << i;
        // A blocking connect waits once the listen queue is full. The receiver runs in this
        // thread, so it must get its turn after each client or the loop could hang.
        QCoreApplication::processEvents();
    }
    const auto closed = [&] {
        return std::count_if(clients.begin(), clients.end(), [](const auto& c) { return c->Closed(); });
    };
    // Those beyond the limit are closed as they come, the others at their deadline.
    EXPECT_TRUE(apptest::WaitUntil([&] { return closed() >= 40 - kPosterMaxConnections; }, 1500));
    EXPECT_LE(closed(), 40 - kPosterMaxConnections);
    EXPECT_TRUE(apptest::WaitUntil([&] { return closed() == 40; }, kPosterFrameTimeoutMs + 3000));
    EXPECT_TRUE(got.empty());

    // The dropped clients must have given their places back. This client also keeps its end open,
    // so the path has to be delivered when the frame is complete, not when the sender leaves.
    RawClient whole(EncodePosterFrame("/tmp/whole.bmp"));
    ASSERT_TRUE(whole.connected());
    EXPECT_TRUE(apptest::WaitUntil([&] { return got.size() == 1; }, 3000));

    // The socket file removed: the receiver makes it again and takes the next frame.
    ASSERT_TRUE(std::filesystem::remove(PosterSocketPath()));
    EXPECT_TRUE(apptest::WaitUntil([&] { return std::filesystem::exists(PosterSocketPath()); }, 3000));
    RawClient again(EncodePosterFrame("/tmp/again.bmp"));
    ASSERT_TRUE(again.connected());
    EXPECT_TRUE(apptest::WaitUntil([&] { return got.size() == 2; }, 3000));
    EXPECT_EQ(got, (std::vector<std::string>{"/tmp/whole.bmp", "/tmp/again.bmp"}));
}

TEST_F(PosterReception, ASecondWindowRunsWithoutTheSocketAndAStaleOneIsReplaced) {
    w = MakeWindow();
    auto second = MakeWindow();
    EXPECT_TRUE(w->Receiving());
    EXPECT_FALSE(second->Receiving());
    // The path must be free for the bind below, which fails on an existing file; both windows go
    // first.
    second.reset();
    w.reset();

    // A socket file that nobody answers on.
    const std::string path = PosterSocketPath();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    // Bind creates the file, and closing the descriptor does not remove it. What stays refuses
    // connections, unlike the file of a living receiver, which the second window had to leave
    // alone.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(path));
    w = MakeWindow();
    EXPECT_TRUE(w->Receiving());
    EXPECT_TRUE(Send(EncodePosterFrame(WriteImage(folder / "p.bmp", 200, 100).string())));
    EXPECT_NE(w->Surface(), nullptr);
}

TEST_F(PosterReception, ASenderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    apptest::OpenRuntime open;
    w = MakeWindow();
    ASSERT_TRUE(w->Receiving());
    // The file mode keeps others out; let the peer reach the socket so the uid check answers.
    ASSERT_EQ(::chmod(PosterSocketPath().c_str(), 0777), 0);
    const std::string image = WriteImage(folder / "p.bmp", 200, 100).string();
    const std::string path = PosterSocketPath();
    int answer = -1;
    const pid_t child = apptest::AsNobody(&answer, [&](int) -> char {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 'e';
        const std::string frame = EncodePosterFrame(image);
        (void)!::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        char buf[8];
        // 'c' means the receiver closed without answering, where a reset connection counts as
        // closed too; 't' means a timeout or data received, and 'e' above a failed connect.
        return apptest::Readable(fd, 10000) && ::read(fd, buf, sizeof buf) <= 0 ? 'c' : 't';
    });
    ASSERT_GT(child, 0);
    // The window can refuse the child only while events are handled here, so the parent waits in
    // steps and reads the answer once it is there.
    ASSERT_TRUE(apptest::WaitUntil([&] { return apptest::Readable(answer, 0); }));
    char c = 0;
    ASSERT_EQ(::read(answer, &c, 1), 1);
    EXPECT_EQ(c, 'c');
    ::waitpid(child, nullptr, 0);
    ::close(answer);
    // The condition is never met on purpose: events run for 100 ms, so that a load started late
    // would still show below.
    apptest::WaitUntil([] { return false; }, 100);
    EXPECT_EQ(w->Surface(), nullptr);
    EXPECT_TRUE(messages.calls.empty()) << Texts();
}

TEST_F(PosterReception, ADoubleClickedThumbnailIsLoaded) {
    w = MakeWindow();
    const fs::path pictures = folder / "pictures";
    fs::create_directories(pictures);
    WriteImage(pictures / "a.bmp", 300, 200);
    WriteImage(pictures / "b.bmp", 100, 100);
    WriteFile("pictures/notes.txt", "not an image");
    // A double click with no folder does nothing.
    w->lvThumbDblClick();
    EXPECT_EQ(w->Surface(), nullptr);

    CTreeViewThumb::Roots roots;
    roots.places.push_back({"Pictures", (pictures / "").string()});
    w->Browser().Fill(roots);
    w->toolbutReloadClick();  // the tree again from the default roots, the list empty
    EXPECT_EQ(w->lvThumb->count(), 0);
    // The reload threw the given roots away, so they are filled in again, and MirrorBrowser brings
    // them into the visible tree before its first item is picked.
    w->Browser().Fill(roots);
    w->MirrorBrowser();
    ASSERT_GE(w->tvDrive->topLevelItemCount(), 1);
    w->tvDrive->setCurrentItem(w->tvDrive->topLevelItem(0));
    // Setting the current item from code emits no click, so the handler is called directly.
    w->tvDriveClick();
    w->MakeAllThumbnails();
    ASSERT_EQ(w->lvThumb->count(), 2);  // the bitmaps only
    // Without a selected thumbnail nothing happens.
    w->lvThumbDblClick();
    EXPECT_EQ(w->Surface(), nullptr);
    QListWidgetItem* first = w->lvThumb->item(0);
    ASSERT_EQ(first->text(), "a.bmp");
    w->lvThumb->setCurrentItem(first);
    first->setSelected(true);
    w->lvThumbDblClick();
    ASSERT_NE(w->Surface(), nullptr);
    // The size tells the two pictures apart: a.bmp is 300 x 200, b.bmp 100 x 100.
    EXPECT_EQ(w->posterBitmap.size(), QSize(300, 200));
}

}  // namespace
}  // namespace postertest
