// A radio station on the loopback for the benchmarks: serves a file's bytes in a loop, with ICY
// titles, to one listener at a time, until it is destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

namespace pitlane::app {

// One thread accepts and serves; the owner's side only sets stop_ and waits for it. A listener
// that connects while another is being served stays in the listen queue until that one is done.
class LoopServer {
  public:
    LoopServer(std::string bytes, std::string type)
        : bytes_(std::move(bytes)), type_(std::move(type)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 4);
        // The address left the port at 0, so the system picked a free one. It is read back before
        // the thread starts, and url() is usable once the constructor returns.
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~LoopServer() {
        stop_ = true;
        // The thread polls fd_ until it ends, so the socket is closed only after the join.
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/bench"; }

  private:
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c >= 0) serve(c);
        }
    }
    // Carries on after partial sends. False means the listener has gone or the server is stopping,
    // and either ends serve().
    bool send_all(int c, const std::string& s) {
        size_t at = 0;
        while (at < s.size() && !stop_) {
            pollfd p{c, POLLOUT, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::send(c, s.data() + at, s.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += static_cast<size_t>(n);
        }
        return !stop_;
    }
    void serve(int c) {
        char buf[2048];
        ::recv(c, buf, sizeof buf, 0);
        // Must equal the number spelled out in the header below, or the listener would take audio
        // for titles.
        constexpr size_t kMetaint = 16000;
        bool ok = send_all(
            c, "HTTP/1.0 200 OK\r\nContent-Type: " + type_ + "\r\nicy-metaint: 16000\r\n\r\n");
        size_t at = 0;
        for (int n = 0; ok; ++n) {
            std::string chunk;
            while (chunk.size() < kMetaint) {
                const size_t take = std::min(kMetaint - chunk.size(), bytes_.size() - at);
                chunk.append(bytes_, at, take);
                at = (at + take) % bytes_.size();
            }
            // The title changes every 8 blocks, that is every 128000 bytes of audio.
            std::string meta = "StreamTitle='Bench - Part " + std::to_string(n / 8) + "';";
            // The length byte counts units of 16, so the text is padded with zeros: the 29
            // characters of part 0 become 32, sent as 2.
            meta.resize((meta.size() + 15) / 16 * 16, '\0');
            chunk += static_cast<char>(meta.size() / 16);
            chunk += meta;
            ok = send_all(c, chunk);
        }
        ::close(c);
    }
    std::string bytes_, type_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace pitlane::app
