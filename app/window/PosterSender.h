#pragma once
// The sending side of the poster hand-over. A connection to the poster
// program's socket; when nothing answers the program is started and the
// connection tried again on a timer, so the window goes on repainting and
// taking input. The image is saved only once the receiver answers.
#include <functional>
#include <string>

#include <QObject>
#include <QTimer>

class QLocalSocket;

class CPosterSender : public QObject {
public:
    static constexpr int kRetryInterval = 1500;  // ms between tries
    static constexpr int kRetries = 15;          // tries after the start
    static constexpr int kReplyTimeout = 30000;  // ms for the receiver to close

    struct Steps {
        // Saves the image to the path; the status of the save (1: done).
        std::function<int(const std::string& path)> saveImage;
        // Nothing answered after the start and every try.
        std::function<void()> notFound;
    };
    // program: the poster program to start; image: the absolute path of the file handed over.
    CPosterSender(Steps steps, std::string program, std::string image, QObject* parent = nullptr);
    ~CPosterSender() override;

    // The poster command; does nothing while a hand-over is under way.
    void Start();
    bool Busy() const { return state_ != State::Idle; }
    bool ProgramStarted() const { return started_; }
    int Retries() const { return retries_; }

    // Drives the tries while nothing answers.
    QTimer timerRetry;
    void timerRetryTimer();
    // Ends a hand-over whose receiver does not close.
    QTimer timerReply;

private:
    enum class State { Idle, Connecting, Waiting, Saving, Sending };
    void TryConnect();
    void OnConnected();
    void OnFailed();
    void Finish();
    void DropSocket();

    Steps steps_;
    std::string program_, image_;
    State state_ = State::Idle;
    bool started_ = false;
    int retries_ = 0;
    QLocalSocket* socket_ = nullptr;
};
