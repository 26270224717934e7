// The radio against a real Icecast server on the loopback: an MP3 mount fed by ffmpeg whose
// title the test changes through Icecast's admin page, and an Ogg Vorbis mount fed by ices2
// from a playlist of two tones with their own titles. The test starts and stops every process
// itself. Icecast refuses to run as root, so as root it is told to change to "nobody" once its
// port is open (its <changeowner> setting) and its folder is writable by everyone.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/radio/stream_player.h"
#include "radio/loopback_port.h"
#include "radio/tones.h"

extern char** environ;

namespace pitlane::radio {
namespace {

namespace fs = std::filesystem;

using pitlane::radio::testing::free_loopback_port;

// One GET on the loopback; the answer's status line, or "" when nothing answered.
std::string http_get(uint16_t port, const std::string& path, const std::string& auth = "") {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        std::string req = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n";
        if (!auth.empty()) req += "Authorization: Basic " + auth + "\r\n";
        req += "\r\n";
        ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
        char buf[512];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) answer.assign(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer.substr(0, answer.find("\r\n"));
}

struct Process {
    pid_t pid = 0;
    explicit Process(std::vector<std::string> argv) {
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ) != 0) pid = 0;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Process() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    bool alive() const { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }
};

constexpr const char* kAdminAuth = "YWRtaW46aGFja21l";  // admin:hackme

class Icecast : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Its own folder under /tmp, open to the user icecast changes to.
        char tmpl[] = "/tmp/pitlane-icecast-XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        fs::permissions(dir_, fs::perms::all);
        // Another test may take the free port before icecast binds it under a busy parallel
        // run: then the server exits at once, and another port is tried.
        for (int attempt = 0; attempt < 3; ++attempt) {
            port_ = free_loopback_port();
            const bool root = ::geteuid() == 0;
            std::ofstream(dir_ / "icecast.xml")
                << "<icecast><location>loopback</location><admin>test@localhost</admin>"
                   "<limits><clients>8</clients><sources>4</sources><burst-on-connect>1</"
                   "burst-on-connect>"
                   "<burst-size>32768</burst-size><source-timeout>10</source-timeout></limits>"
                   "<authentication><source-password>hackme</source-password>"
                   "<admin-user>admin</admin-user><admin-password>hackme</admin-password></"
                   "authentication>"
                   "<hostname>127.0.0.1</hostname><listen-socket><port>"
                << port_
                << "</port><bind-address>127.0.0.1</bind-address></listen-socket><fileserve>0</"
                   "fileserve>"
                   "<paths><basedir>"
                << dir_.string() << "</basedir><logdir>" << dir_.string()
                << "</logdir><webroot>/usr/share/icecast2/web</webroot>"
                   "<adminroot>/usr/share/icecast2/admin</adminroot></paths>"
                   "<logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog>"
                   "<loglevel>2</loglevel></logging><security><chroot>0</chroot>"
                << (root ? "<changeowner><user>nobody</user><group>nogroup</group></changeowner>"
                         : "")
                << "</security></icecast>\n";
            server_ = new Process({"icecast2", "-c", (dir_ / "icecast.xml").string()});
            for (int i = 0; i < 100 && http_get(port_, "/").empty(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (server_->alive() && !http_get(port_, "/").empty()) break;
            if (attempt < 2) {
                delete server_;
                server_ = nullptr;
            }
        }
        const auto mp3 = testing::make_tone("ice.mp3", 4, 523);
        const auto first = testing::make_tone("first.ogg", 3, 440, "First", "Lab");
        const auto second = testing::make_tone("second.ogg", 3, 660, "Second", "Lab");
        std::ofstream(dir_ / "playlist.txt") << first.string() << "\n" << second.string() << "\n";
        const std::string url = "icecast://source:hackme@127.0.0.1:" + std::to_string(port_);
        mp3_source_ = new Process({"ffmpeg", "-nostdin", "-loglevel", "error", "-re",
                                   "-stream_loop", "-1", "-i", mp3.string(), "-c", "copy",
                                   "-content_type", "audio/mpeg", "-f", "mp3", url + "/tone.mp3"});
        std::ofstream(dir_ / "ices.xml")
            << "<ices><background>0</background><logpath>" << dir_.string()
            << "</logpath><logfile>ices.log</logfile><loglevel>2</loglevel><consolelog>0</"
               "consolelog>"
               "<stream><metadata><name>Loop</name></metadata><input><module>playlist</module>"
               "<param name=\"type\">basic</param><param name=\"file\">"
            << (dir_ / "playlist.txt").string()
            << "</param><param name=\"random\">0</param><param name=\"once\">0</param></input>"
               "<instance><hostname>127.0.0.1</hostname><port>"
            << port_
            << "</port><password>hackme</password><mount>/tone.ogg</mount></instance></stream></"
               "ices>\n";
        ogg_source_ = new Process({"ices2", (dir_ / "ices.xml").string()});
    }
    static void TearDownTestSuite() {
        delete ogg_source_;
        delete mp3_source_;
        delete server_;
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void SetUp() override {
        ASSERT_TRUE(server_->alive()) << "icecast2 did not start; see " << dir_ / "error.log";
    }

    // Waits until `mount` is served (its source has connected).
    static bool mount_up(const std::string& mount) {
        for (int i = 0; i < 100; ++i) {
            if (http_get(port_, mount).find(" 200") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void play(const std::string& mount) {
        StreamPlayerConfig cfg;
        cfg.buffer_s = 3;
        cfg.start_s = 0.3f;
        cfg.byte_queue = 16 * 1024;  // titles reach the ear soon after they change
        player = std::make_shared<StreamRadioPlayer>(
            std::vector<RadioStation>{
                {"Icecast", "http://127.0.0.1:" + std::to_string(port_) + mount}},
            cfg);
        player->OnRecordChange.subscribe(
            [this](const RadioStation&, const RadioRecord& r) { records.push_back(r); });
        player->OnErrorInfo.subscribe(
            [this](const RadioStation&, const std::string& e) { errors.push_back(e); });
        engine.create_object("Radio")->add_configured<SimpleRadio>([&](SimpleRadio& r) {
            r.player = player;
            r.play_on_start = true;
        });
    }
    bool run_until(const std::function<bool()>& done, double limit_s = 25) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_s);
        auto last = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end) {
            // Real frame times: the radio is heard at the pace it is sent.
            const auto now = std::chrono::steady_clock::now();
            engine.frame(std::chrono::duration<double>(now - last).count());
            last = now;
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    bool heard(const std::string& title) const {
        for (const auto& r : records) {
            if (r.title == title && r.artist == "Lab") return true;
        }
        return false;
    }

    static inline fs::path dir_;
    static inline uint16_t port_ = 0;
    static inline Process* server_ = nullptr;
    static inline Process* mp3_source_ = nullptr;
    static inline Process* ogg_source_ = nullptr;

    ScopedLogCapture log_;
    Engine engine;
    std::shared_ptr<StreamRadioPlayer> player;
    std::vector<RadioRecord> records;
    std::vector<std::string> errors;
};

TEST_F(Icecast, Mp3MountPlaysWithTheTitlesTheAdminSets) {
    ASSERT_TRUE(mount_up("/tone.mp3"));
    const auto set_title = [](const std::string& song) {
        return http_get(port_, "/admin/metadata?mount=/tone.mp3&mode=updinfo&song=" + song,
                        kAdminAuth);
    };
    ASSERT_NE(set_title("Lab%20-%20First").find(" 200"), std::string::npos);
    play("/tone.mp3");
    ASSERT_TRUE(run_until([&] { return heard("First"); })) << records.size() << " records";
    set_title("Lab%20-%20Second");
    ASSERT_TRUE(run_until([&] { return heard("Second"); }));
    EXPECT_GT(player->station_bytes(), 16000);
    EXPECT_GT(player->station_play_time(), 0.5f);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Icecast, OggMountGivesTheTitlesOfEachTone) {
    ASSERT_TRUE(mount_up("/tone.ogg"));
    play("/tone.ogg");
    ASSERT_TRUE(run_until([&] { return heard("First") && heard("Second"); }))
        << records.size() << " records";
    EXPECT_GT(player->station_play_time(), 2.0f);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace pitlane::radio
