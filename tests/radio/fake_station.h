// A small HTTP server on the loopback for the radio's tests: each path is a way for a station
// to behave (well or badly). It listens on 127.0.0.1 at a port the system picks, serves each
// connection on a thread of its own, counts connections per path, and stops when destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pitlane::radio::testing {

class FakeStation {
  public:
    // Writes `data` whole; false once the client is gone or the server stops.
    struct Client {
        int fd;
        const std::atomic<bool>* stopping;
        bool send(const std::string& data) const {
            size_t at = 0;
            while (at < data.size()) {
                if (stopping->load()) return false;
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, 50) <= 0) continue;
                const ssize_t n = ::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
                if (n <= 0) return false;
                at += static_cast<size_t>(n);
            }
            return true;
        }
        // Waits up to `seconds` (less when the server stops).
        void idle(double seconds) const {
            const auto end =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (!stopping->load() && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    };
    using Handler = std::function<void(const Client&)>;

    FakeStation() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        accept_ = std::thread([this] { accept_loop(); });
    }
    ~FakeStation() {
        stopping_ = true;
        accept_.join();
        for (std::thread& t : clients_) t.join();
        ::close(fd_);
    }

    void on(const std::string& path, Handler h) { handlers_[path] = std::move(h); }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int connections(const std::string& path) {
        std::lock_guard lock(mu_);
        return counts_[path];
    }

  private:
    void accept_loop() {
        while (!stopping_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            clients_.emplace_back([this, c] { serve(c); });
        }
    }
    void serve(int c) {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 &&
               !stopping_) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        std::istringstream in(request);
        std::string method, path;
        in >> method >> path;
        {
            std::lock_guard lock(mu_);
            ++counts_[path];
        }
        const Client client{c, &stopping_};
        auto it = handlers_.find(path);
        if (it != handlers_.end()) {
            it->second(client);
        } else {
            client.send(
                "HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\n\r\nno such station\n");
        }
        ::shutdown(c, SHUT_RDWR);
        ::close(c);
    }

    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread accept_;
    std::vector<std::thread> clients_;
    std::map<std::string, Handler> handlers_;
    std::mutex mu_;
    std::map<std::string, int> counts_;
};

// An ICY metadata block for `title` (length byte, then the text padded to 16).
inline std::string icy_block(const std::string& text) {
    std::string body = text;
    body.resize((body.size() + 15) / 16 * 16, '\0');
    return std::string(1, static_cast<char>(body.size() / 16)) + body;
}

}  // namespace pitlane::radio::testing
