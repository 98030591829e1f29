#pragma once
// A web server on 127.0.0.1 for one test, on a port of its own: it answers every GET with one fixed
// answer, or holds the connection without a word until it stops.

#include <atomic>
#include <string>
#include <thread>

namespace lintas::testing {

class LocalHttpServer {
public:
    enum class Mode { Answer, NeverAnswer };
    // Answer: "HTTP/1.1 <status>" with `body`.
    explicit LocalHttpServer(std::string body, int status = 200, Mode mode = Mode::Answer);
    ~LocalHttpServer();  // stops and joins
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string url(const std::string& path = "/") const;
    int requests() const { return requests_; }

    // An address on 127.0.0.1 where nothing listens: connecting is refused.
    static std::string refusingUrl();

private:
    void serve();
    std::string body_;
    int status_;
    Mode mode_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace lintas::testing
