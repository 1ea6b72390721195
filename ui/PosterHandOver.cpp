/*
 * Receives file paths from other processes of the same user over a local socket, one path per
 * connection. A frame is two little-endian 32-bit words, a message id and the path's byte length,
 * followed by the path. EncodePosterFrame builds it and CPosterFrameReader takes it apart as bytes
 * arrive. CPosterReceiver starts with Listen, screens each connection in Accept and hands a
 * finished path to the received callback. Once Listen has succeeded, a one-second timer sets the
 * socket up again when it has gone.
 */
#include "ui/PosterHandOver.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <QLocalSocket>

namespace {

// Low byte first on any host: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller makes sure four bytes exist from `at` on. The cast to uint8_t keeps bytes above 0x7F
// from being sign-extended over the others.
uint32_t GetU32(const std::string& in, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(in[at + static_cast<size_t>(i)]);
    return v;
}

}  // namespace

std::string PosterSocketPath() {
    // An empty variable counts as unset. The fallback carries the user id, so two users do not get
    // the same name.
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) return std::string(dir) + "/mirelo-poster";
    return "/tmp/mirelo-poster-" + std::to_string(::getuid());
}

std::string EncodePosterFrame(std::string_view path) {
    // An empty result means the path is too long; even an empty path gives a frame with a header.
    if (path.size() > kPosterMaxPath) return {};
    std::string frame;
    frame.reserve(kPosterHeaderSize + path.size());
    PutU32(frame, COPYDATA_POSTER_IMAGE);
    PutU32(frame, static_cast<uint32_t>(path.size()));
    frame.append(path);
    return frame;
}

// Takes pieces of any size, filling the header first and then the path. Once the state is Bad it
// stays so, and further bytes are ignored.
CPosterFrameReader::State CPosterFrameReader::Feed(std::string_view bytes) {
    while (state_ == State::More && !bytes.empty()) {
        if (header_.size() < kPosterHeaderSize) {
            const size_t take = std::min(kPosterHeaderSize - header_.size(), bytes.size());
            header_.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
            if (header_.size() < kPosterHeaderSize) break;
            length_ = GetU32(header_, 4);
            // The length is checked before any path byte is stored, so path_ cannot grow beyond
            // kPosterMaxPath.
            if (GetU32(header_, 0) != COPYDATA_POSTER_IMAGE || length_ > kPosterMaxPath) state_ = State::Bad;
        } else {
            const size_t take = std::min(static_cast<size_t>(length_) - path_.size(), bytes.size());
            path_.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
        }
        // Tested in the same pass that completes the header, so a frame of length 0 is done
        // without waiting for more bytes.
        if (state_ == State::More && header_.size() == kPosterHeaderSize && path_.size() == length_)
            state_ = State::Done;
    }
    // Bytes after the frame make it no frame of ours.
    if (state_ == State::Done && !bytes.empty()) state_ = State::Bad;
    return state_;
}

std::optional<uid_t> PosterPeerUid(qintptr descriptor) {
    if (descriptor < 0) return std::nullopt;
    ucred cred{};
    socklen_t size = sizeof cred;
    // The kernel supplies these credentials for the connected peer; they are not part of what it
    // sends.
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 ||
        size != sizeof cred)
        return std::nullopt;
    return cred.uid;
}

bool PosterPeerIsSameUser(qintptr descriptor) {
    const std::optional<uid_t> uid = PosterPeerUid(descriptor);
    // A failed lookup counts as another user.
    return uid && *uid == ::geteuid();
}

CPosterReceiver::CPosterReceiver(QObject* parent) : QObject(parent) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) Accept(socket);
        // Put off through the event loop, so the server is not closed inside its own signal.
        if (!server_.isListening()) QTimer::singleShot(0, this, [this] { Watch(); });
    });
    watch_.setInterval(1000);
    connect(&watch_, &QTimer::timeout, this, [this] { Watch(); });
}

CPosterReceiver::~CPosterReceiver() { server_.close(); }

bool CPosterReceiver::Listen(const std::string& socketPath) {
    const QString name = QString::fromStdString(socketPath);
    {
        // Tries to connect first, because removing the name would take the socket away from a
        // receiver that is still running.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.state() == QLocalSocket::ConnectedState || probe.waitForConnected(100)) return false;
    }
    // Nothing answers: a socket file left behind goes.
    QLocalServer::removeServer(name);
    if (!server_.listen(name)) return false;
    // Stored only after success, so Watch does nothing until one Listen has worked.
    path_ = socketPath;
    watch_.start();
    return true;
}

void CPosterReceiver::Watch() {
    if (path_.empty()) return;
    struct stat st {};
    // lstat does not follow links, so a link under this name counts as absent.
    const bool present = ::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
    if (server_.isListening() && present) return;
    // A server that is already listening refuses a second listen().
    server_.close();
    if (!Listen(path_)) watch_.start();  // tried again at the next tick
}

void CPosterReceiver::Accept(QLocalSocket* socket) {
    // The connections still open are the server's other socket children.
    const auto open = server_.findChildren<QLocalSocket*>(QString(), Qt::FindDirectChildrenOnly);
    const auto live = std::count_if(open.begin(), open.end(), [socket](const QLocalSocket* s) {
        return s != socket && s->state() != QLocalSocket::UnconnectedState;
    });
    // The new socket is not in the count, so at most kPosterMaxConnections are open with it
    // included.
    if (live >= kPosterMaxConnections || !PosterPeerIsSameUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A sender that stops halfway is dropped: it holds nothing for long.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    deadline->start(kPosterFrameTimeoutMs);
    // Shared with the readyRead handler, so a half-read frame survives between signals.
    auto reader = std::make_shared<CPosterFrameReader>();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] {
        // Once a frame is settled, later bytes are ignored, so received is called at most once per
        // connection.
        if (reader->state() != CPosterFrameReader::State::More) return;
        const QByteArray bytes = socket->readAll();
        const auto state = reader->Feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        if (state == CPosterFrameReader::State::More) return;
        if (state == CPosterFrameReader::State::Done && received) received(reader->path());
        // Good and bad frames both end with a hang-up, and the disconnected signal then deletes
        // the socket.
        socket->disconnectFromServer();
    });
}
