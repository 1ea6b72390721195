#pragma once
// A small HTTP server on 127.0.0.1 for the update check and the news window:
// it notes each connection and request line and answers a path with the body
// set for it (404 otherwise). `silent` paths never answer.
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

namespace apptest {

class LoopbackServer {
public:
    LoopbackServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
            }
        });
    }
    std::string Site() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }

    // The body for every request whose path (before '?') is `path`.
    std::map<std::string, std::string> pages;
    std::vector<std::string> silent;
    std::vector<std::string> requests;  // request lines
    int connections = 0;

    // Runs the events until `n` requests came in (at most 15 s).
    void WaitForRequests(size_t n) const { WaitFor([&] { return requests.size() >= n; }); }
    template <class Done>
    static void WaitFor(Done done, int seconds = 15) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    void Read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const std::string line = buffer.left(buffer.indexOf("\r\n")).toStdString();
        buffers_.erase(socket);
        requests.push_back(line);
        const size_t from = line.find(' ') + 1;
        const std::string target = line.substr(from, line.rfind(' ') - from);
        const std::string path = target.substr(0, target.find('?'));
        for (const std::string& s : silent)
            if (s == path) return;
        const auto page = pages.find(path);
        const std::string body = page == pages.end() ? "missing" : page->second;
        const std::string head = std::string(page == pages.end() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
                                 "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write((head + body).c_str(), static_cast<qint64>(head.size() + body.size()));
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

}  // namespace apptest
