/*
 * Serves one fixed HTTP answer on the loopback interface from a background thread. The constructor
 * has the listener bound before the thread starts, so the port is known and clients can queue at
 * once. The thread takes one client at a time, reads to the blank line that ends the headers,
 * counts the request, then answers or keeps the connection open. Its waits for input last 20 ms at
 * most, so it soon notices the stop flag the destructor sets.
 */
#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace lintas::testing {
namespace {

int listenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    // Zeroed, so the port is 0 and the system picks a free one, which getsockname reads back
    // below. The caller owns the returned descriptor.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// False on a timeout or a failed poll. A hang-up also counts as readable, and the read that
// follows then reports it.
bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

}  // namespace

LocalHttpServer::LocalHttpServer(std::string body, int status, Mode mode)
    : body_(std::move(body)), status_(status), mode_(mode) {
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    stop_ = true;
    // The thread still polls the listener until it ends, so closing comes after the join.
    thread_.join();
    ::close(listener_);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string LocalHttpServer::refusingUrl() {
    int port = 0;
    int fd = listenOnLoopback(port);
    ::close(fd);  // the port was free a moment ago and nothing listens on it now
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

void LocalHttpServer::serve() {
    // Kept open until the server stops, so clients see silence and not a closed connection.
    std::vector<int> held;
    while (!stop_) {
        if (!readable(listener_, 20)) continue;
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::string request;
        char buffer[4096];
        while (!stop_ && request.find("\r\n\r\n") == std::string::npos) {
            if (!readable(client, 20)) continue;
            ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        ++requests_;
        if (mode_ == Mode::NeverAnswer) {
            held.push_back(client);
            continue;
        }
        std::string answer = "HTTP/1.1 " + std::to_string(status_) + " Whatever\r\nContent-Type: application/json\r\n" +
                             "Content-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
        // send may take only part of the answer. MSG_NOSIGNAL turns a closed connection into an
        // error instead of a signal that would end the test program.
        for (std::size_t sent = 0; sent < answer.size() && !stop_;) {
            ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;  // the client gave up (a size limit)
            sent += static_cast<std::size_t>(n);
        }
        ::close(client);
    }
    for (int fd : held) ::close(fd);
}

}  // namespace lintas::testing
