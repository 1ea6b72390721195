#pragma once
// The hand-over of an image from MireloArt to MireloPosterMaker: one frame per
// connection on a local socket that only the same user reaches.
//   bytes 0-3  1085 (COPYDATA_POSTER_IMAGE), unsigned 32-bit little-endian
//   bytes 4-7  n, the byte length of the path, unsigned 32-bit little-endian
//   then n bytes of the absolute path as the file system names it, no NUL
// The receiver closes the connection once it has loaded the image; nothing is
// read back.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QLocalServer>
#include <QObject>
#include <QTimer>

class QLocalSocket;

constexpr uint32_t COPYDATA_POSTER_IMAGE = 1085;
constexpr uint32_t kPosterMaxPath = 4096;
constexpr size_t kPosterHeaderSize = 8;
// A frame not whole this long after its connection came is dropped with it.
constexpr int kPosterFrameTimeoutMs = 3000;
// Connections read at once; one more is closed as it comes.
constexpr int kPosterMaxConnections = 16;

// "$XDG_RUNTIME_DIR/mirelo-poster", or "/tmp/mirelo-poster-<uid>" without it.
std::string PosterSocketPath();

// The frame for a path; empty when the path is longer than kPosterMaxPath.
std::string EncodePosterFrame(std::string_view path);

// Reads a frame as its bytes arrive.
class CPosterFrameReader {
public:
    enum class State { More, Done, Bad };
    // Takes the next bytes; Bad for another message type or a length over the limit.
    State Feed(std::string_view bytes);
    State state() const { return state_; }
    const std::string& path() const { return path_; }

private:
    std::string header_, path_;
    uint32_t length_ = 0;
    State state_ = State::More;
};

// The user id of the process at the other end of a connected local socket.
std::optional<uid_t> PosterPeerUid(qintptr descriptor);
// True when the other end runs as this process's effective user.
bool PosterPeerIsSameUser(qintptr descriptor);

// The receiving end: the first receiver started owns the socket; a peer of
// another user is dropped unread; each frame's path goes to `received`, after
// which the connection is closed. A socket lost while listening (closed by
// the system or its file removed) is made again within a second or so.
class CPosterReceiver : public QObject {
public:
    explicit CPosterReceiver(QObject* parent = nullptr);
    ~CPosterReceiver() override;
    // False when another receiver answers on the socket or it cannot be made.
    bool Listen(const std::string& socketPath = PosterSocketPath());
    std::function<void(const std::string& path)> received;

private:
    void Accept(QLocalSocket* socket);
    // Listens again when the socket was lost; another receiver keeps one it took.
    void Watch();
    QLocalServer server_;
    QTimer watch_;
    std::string path_;
};
