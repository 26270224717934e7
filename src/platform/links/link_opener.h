// The system's link opener: hands a web, mail or store link to the desktop's opener (xdg-open),
// started directly with the link as its one argument, never through a shell. Only http, https,
// mailto and market links go out; a market link goes as its web store page. Anything else, or a
// link with characters a link never needs (spaces, quotes, `;`, `$`, control characters), is
// refused with one log line. A file of our own (the mini-game's shared picture) goes out as its
// absolute path, as long as it exists. A missing opener, one that fails and one that does not
// finish all log one line each; the game never waits for it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/engine_service.h"

namespace pitlane {
class Engine;
}

namespace pitlane::links {

// Links past this length are refused: no store or web page needs one, and the system would
// refuse the opener's argument anyway (as if there were no opener).
inline constexpr size_t kLongestLink = 8192;

// The address the opener is given for `link`, or none with `why` filled. `market_web` is the web
// page that stands for "market://" (it replaces the scheme and the two slashes); empty: market
// links are not opened.
std::optional<std::string> checked_link(std::string_view link, std::string_view market_web,
                                        std::string& why);

class LinkOpener : public EngineService {
  public:
    explicit LinkOpener(Engine&) {}
    ~LinkOpener() override;

    std::string program = "xdg-open";  // looked up on PATH
    std::string market_web = "https://play.google.com/store/apps/";
    double patience_s = 10;  // an opener still running after this is logged once
    // Takes the place of the desktop's opener (tests, automation); gets the checked address.
    std::function<bool(const std::string&)> handler;

    // False, with one log line, when the link was refused or no opener could be started.
    bool open(std::string_view link);
    // Hands a file to the desktop's default handler for its kind, as its absolute path (so it
    // can never read as an option). False, with one log line, when it is not an existing
    // file, its name holds control characters, or no opener could be started.
    bool open_file(std::string_view path);
    // Every address handed on, in order.
    const std::vector<std::string>& opened() const { return opened_; }
    // Openers started and not yet finished.
    size_t running() const { return children_.size(); }

    void frame_end(Engine&) override { reap(); }
    // Looks at the running openers now: logs failures and the ones past their patience.
    void reap();

  private:
    bool hand_on(const std::string& address);
    struct Child {
        int pid;
        std::string address;
        std::chrono::steady_clock::time_point started;
        bool overdue_logged = false;
    };
    std::vector<Child> children_;
    std::vector<std::string> opened_;
};

}  // namespace pitlane::links
