/*
 * Carries one poster hand-over from Start to Finish, driven by socket signals and two timers.
 * TryConnect leads to OnConnected, which saves the image, sends the frame and waits for the
 * receiver to close, or to OnFailed, which starts the program once and waits for timerRetry. The
 * state decides which signals still count, and Finish brings it back to Idle so that Start is
 * accepted again.
 */
#include "app/window/PosterSender.h"

#include <utility>

#include <QFile>
#include <QLocalSocket>
#include <QProcess>

#include "app/window/PosterHandOver.h"

CPosterSender::CPosterSender(Steps steps, std::string program, std::string image, QObject* parent)
    : QObject(parent), steps_(std::move(steps)), program_(std::move(program)), image_(std::move(image)) {
    timerRetry.setSingleShot(true);
    timerRetry.setInterval(kRetryInterval);
    connect(&timerRetry, &QTimer::timeout, this, [this] { timerRetryTimer(); });
    timerReply.setSingleShot(true);
    timerReply.setInterval(kReplyTimeout);
    connect(&timerReply, &QTimer::timeout, this, [this] { Finish(); });
}

CPosterSender::~CPosterSender() {
    // A hand-over under way is dropped silently.
    timerRetry.stop();
    timerReply.stop();
    DropSocket();
}

void CPosterSender::Start() {
    if (Busy()) return;
    started_ = false;
    retries_ = 0;
    TryConnect();
}

void CPosterSender::timerRetryTimer() {
    timerRetry.stop();
    if (state_ != State::Waiting) return;
    ++retries_;
    TryConnect();
}

void CPosterSender::TryConnect() {
    DropSocket();
    state_ = State::Connecting;
    socket_ = new QLocalSocket(this);
    QLocalSocket* socket = socket_;
    // The lambdas compare their own socket with socket_, so a late signal from a dropped socket
    // cannot disturb the try that followed it.
    connect(socket, &QLocalSocket::connected, this, [this, socket] {
        if (socket == socket_ && state_ == State::Connecting) OnConnected();
    });
    connect(socket, &QLocalSocket::errorOccurred, this, [this, socket] {
        if (socket != socket_) return;
        if (state_ == State::Connecting) OnFailed();
        else if (state_ == State::Sending) Finish();
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        if (socket == socket_ && state_ == State::Sending) Finish();
    });
    // Called last because it may report a failure before it returns; the signals and the state
    // have to be in place by then.
    socket->connectToServer(QString::fromStdString(PosterSocketPath()));
}

void CPosterSender::OnFailed() {
    DropSocket();
    if (!started_) {
        started_ = true;
        // A program that does not start shows only as the tries failing.
        QProcess::startDetached(QFile::decodeName(program_.c_str()), {});
    }
    // The first try is not counted: with 15 retries there are 16 connections, and the waits
    // between them add up to 15 x 1.5 = 22.5 s before giving up.
    if (retries_ >= kRetries) {
        // Finish comes first so that Busy() is false by the time the callback runs.
        Finish();
        if (steps_.notFound) steps_.notFound();
        return;
    }
    state_ = State::Waiting;
    timerRetry.start();
}

void CPosterSender::OnConnected() {
    // A socket of another user is no poster program of ours.
    if (!PosterPeerIsSameUser(socket_->socketDescriptor())) {
        Finish();
        return;
    }
    const std::string frame = EncodePosterFrame(image_);
    // In this state the error and disconnect handlers do nothing, so a receiver lost during the
    // save is noticed by the check after it.
    state_ = State::Saving;
    const QLocalSocket* socket = socket_;
    const int status = frame.empty() || !steps_.saveImage ? 0 : steps_.saveImage(image_);
    // The save may pump events: the receiver may have gone, or we may have been dropped.
    if (status != 1 || socket != socket_ || state_ != State::Saving ||
        socket_->state() != QLocalSocket::ConnectedState) {
        Finish();
        return;
    }
    state_ = State::Sending;
    timerReply.start();
    socket_->write(frame.data(), static_cast<qint64>(frame.size()));
    socket_->flush();
}

void CPosterSender::Finish() {
    state_ = State::Idle;
    timerRetry.stop();
    timerReply.stop();
    DropSocket();
}

void CPosterSender::DropSocket() {
    if (!socket_) return;
    QLocalSocket* socket = socket_;
    socket_ = nullptr;
    // Cut off before abort, which can emit signals at once. deleteLater is used because this may
    // be running inside a signal of the same socket.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
