#pragma once
// A poster receiver of the tests' own on the hand-over socket: it reads the
// frame byte by byte as the format has it and closes as a test asks. Also the
// runtime folder the socket lives in, and a stub poster program.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>

#include "app/window/PosterHandOver.h"

namespace apptest {

// XDG_RUNTIME_DIR at a folder of the test while the object lives.
class ScopedRuntimeDir {
public:
    explicit ScopedRuntimeDir(const std::filesystem::path& dir) : dir_(dir) {
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        if (const char* p = std::getenv("XDG_RUNTIME_DIR")) {
            previous_ = p;
            had_ = true;
        }
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    ~ScopedRuntimeDir() {
        if (had_) setenv("XDG_RUNTIME_DIR", previous_.c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::string previous_;
    bool had_ = false;
};

// "MireloPosterMaker" in the program folder: records each start in poster-starts and ends.
inline std::filesystem::path WriteStubPoster(const std::filesystem::path& programFolder) {
    const auto stub = programFolder / "MireloPosterMaker";
    std::ofstream(stub) << "#!/bin/sh\necho started >> '" << (programFolder / "poster-starts").string() << "'\n";
    std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
    return programFolder / "poster-starts";
}

inline int CountLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

// Runs the events until the condition holds, at most ms.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class TestPosterReceiver {
public:
    enum class Close { AfterFrame, OnConnect, WhenTold };
    struct Connection {
        QByteArray bytes;
        bool frameDone = false;
        bool closed = false;  // by the sender
    };

    explicit TestPosterReceiver(Close policy = Close::AfterFrame) : policy_(policy) {
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        QObject::connect(&server_, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* s = server_.nextPendingConnection()) Accept(s);
        });
    }
    bool Listen() {
        QLocalServer::removeServer(QString::fromStdString(PosterSocketPath()));
        return server_.listen(QString::fromStdString(PosterSocketPath()));
    }
    // Called with the path once a whole frame is in, before the connection closes.
    std::function<void(const std::string& path)> onFrame;
    std::vector<Connection> connections;

    void CloseNow() {
        for (QLocalSocket* s : open_) s->disconnectFromServer();
        open_.clear();
    }
    int Frames() const {
        int n = 0;
        for (const auto& c : connections) n += c.frameDone ? 1 : 0;
        return n;
    }

private:
    static uint32_t U32(const QByteArray& b, int at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
        return v;
    }
    void Accept(QLocalSocket* s) {
        const size_t index = connections.size();
        connections.push_back({});
        if (policy_ == Close::OnConnect) {
            s->disconnectFromServer();
            return;
        }
        open_.push_back(s);
        QObject::connect(s, &QLocalSocket::disconnected, [this, index] { connections[index].closed = true; });
        QObject::connect(s, &QLocalSocket::readyRead, [this, s, index] {
            Connection& c = connections[index];
            c.bytes += s->readAll();
            if (c.frameDone || c.bytes.size() < 8 || c.bytes.size() < 8 + static_cast<qint64>(U32(c.bytes, 4))) return;
            c.frameDone = true;
            if (onFrame) onFrame(c.bytes.mid(8, static_cast<qsizetype>(U32(c.bytes, 4))).toStdString());
            if (policy_ == Close::AfterFrame) {
                std::erase(open_, s);
                s->disconnectFromServer();
            }
        });
    }

    Close policy_;
    QLocalServer server_;
    std::vector<QLocalSocket*> open_;
};

}  // namespace apptest
