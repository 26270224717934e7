/*
 * Opens web, mail and store links, and local files, by handing them to a handler or to a separate
 * program. A link goes through checked_link, which may turn it into a web address, while a file is
 * checked on disk; both then meet in hand_on. Started programs aren't waited for: they are kept in
 * children_, and reap() has to be called now and then to collect those that ended and log
 * failures.
 */
#include "platform/links/link_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/engine/core/log.h"

// POSIX leaves this declaration to the program; the opener is started with the same environment.
extern char** environ;

namespace pitlane::links {

namespace {

constexpr size_t kShownLinkStart = 200;

// What a web, mail or store address is made of (RFC 3986, less the characters that only
// ever matter to a shell: quotes, `;`, `$`); anything else must come percent-encoded.
bool link_char(char c) {
    // Plain ranges don't depend on the locale, and bytes outside ASCII fall through and are
    // refused.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~:/?#[]@!&()*+,=%").find(c) != std::string_view::npos;
}

// Changes ASCII letters only, whatever the locale, so that "HTTPS:" is recognised as https.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

// Returns the address to open, or nothing with the reason in `why`; on success `why` is left as it
// was. Length and characters are checked before the scheme, so the scheme quoted in a reason is
// short and holds link characters only.
std::optional<std::string> checked_link(std::string_view link, std::string_view market_web,
                                        std::string& why) {
    if (link.size() > kLongestLink) {
        why = "it is longer than " + std::to_string(kLongestLink) + " characters";
        return std::nullopt;
    }
    for (const char c : link) {
        if (!link_char(c)) {
            why = "it holds a character a link never needs";
            return std::nullopt;
        }
    }
    const size_t colon = link.find(':');
    // Without a colon, or with one at the very start, the scheme is empty and the link is refused
    // at the end.
    const std::string scheme = colon == std::string_view::npos ? "" : lower(link.substr(0, colon));
    if (scheme == "http" || scheme == "https") {
        if (link.substr(colon + 1, 2) != "//" || link.size() <= colon + 3) {
            why = "it names no host";
            return std::nullopt;
        }
        return std::string(link);
    }
    if (scheme == "mailto") {
        if (link.size() <= colon + 1) {
            why = "it names no address";
            return std::nullopt;
        }
        return std::string(link);
    }
    if (scheme == "market") {
        const std::string_view rest = link.substr(colon + 1);
        if (market_web.empty()) {
            why = "no web store page stands for market links here";
            return std::nullopt;
        }
        if (rest.substr(0, 2) != "//" || rest.size() <= 2) {
            why = "it names no store page";
            return std::nullopt;
        }
        // What follows "//" is appended as it stands, so market_web has to end with whatever
        // separator the store's address needs.
        return std::string(market_web) + std::string(rest.substr(2));
    }
    why = scheme.empty() ? "it has no scheme" : "links of the kind " + scheme + ": are not opened";
    return std::nullopt;
}

LinkOpener::~LinkOpener() {
    // A single pass that doesn't block: openers still running are left to run on.
    reap();
}

bool LinkOpener::open(std::string_view link) {
    std::string why;
    const std::optional<std::string> address = checked_link(link, market_web, why);
    if (!address) {
        // A link past the limit is shown by its start: the log line stays readable.
        const std::string_view shown = link.substr(0, kShownLinkStart);
        log_info("Link not opened (" + why + "): " + printable(shown) +
                 (shown.size() < link.size() ? "..." : ""));
        return false;
    }
    // True means the link was passed on, not that a page was shown.
    return hand_on(*address);
}

bool LinkOpener::open_file(std::string_view path) {
    std::error_code ec;
    const std::string name(path);
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        // Without the cast, bytes of UTF-8 names could be negative and count as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
    // An absolute path starts with '/', so a file named "-a.txt" can't be read as an option by the
    // opener.
    const std::filesystem::path full =
        name.empty() ? std::filesystem::path() : std::filesystem::absolute(name, ec);
    // The first reason that applies wins, and the disk is asked only if the name passed the
    // earlier tests.
    const char* why = name.empty() ? "no file named"
                      : control    ? "its name holds control characters"
                      : ec || !std::filesystem::is_regular_file(full, ec) ? "no such file"
                                                                          : nullptr;
    if (why) {
        log_info("File not opened (" + std::string(why) + "): " + printable(path));
        return false;
    }
    return hand_on(full.string());
}

bool LinkOpener::hand_on(const std::string& address) {
    // Recorded before the attempt, so addresses that fail to open are listed too.
    opened_.push_back(address);
    if (handler) return handler(address);

    posix_spawn_file_actions_t actions;
    // The opener neither reads the game's input nor writes to its output.
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // argv needs writable strings, hence the copies. No shell is involved: the address arrives as
    // one argument, spaces included.
    std::string prog = program;
    std::string arg = address;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number itself instead of setting errno.
    const int rc = posix_spawnp(&pid, prog.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        log_info("No link opener (" + program + ") for " + address + ": " + std::strerror(rc));
        return false;
    }
    children_.push_back({pid, address, std::chrono::steady_clock::now()});
    return true;
}

void LinkOpener::reap() {
    const auto now = std::chrono::steady_clock::now();
    // Returning true drops the child from the list. WNOHANG makes waitpid return 0 at once for a
    // child that is still running.
    std::erase_if(children_, [&](Child& child) {
        int status = 0;
        const pid_t r = waitpid(child.pid, &status, WNOHANG);
        if (r == child.pid) {
            // Exit code 127 is how a spawn can report, after the fact, that the program could not
            // be run.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && !child.overdue_logged) {
                log_info("No link opener (" + program + ") for " + child.address);
            } else if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) && !child.overdue_logged) {
                const std::string how = WIFEXITED(status)
                                            ? "exit code " + std::to_string(WEXITSTATUS(status))
                                            : "signal " + std::to_string(WTERMSIG(status));
                log_info("The link opener failed to open " + child.address + " (" + how + ")");
            }
            return true;
        }
        // ECHILD means there is nothing left to wait for; after other errors the child stays
        // listed for the next call.
        if (r < 0) return errno == ECHILD;
        const double waited = std::chrono::duration<double>(now - child.started).count();
        if (!child.overdue_logged && waited > patience_s) {
            // Some openers stay until the browser they started is closed: let it be.
            log_info("The link opener has not finished with " + child.address +
                     "; not waiting for it");
            // Logged once per child. It stays listed so that its exit is still collected, but how
            // it ended is no longer logged.
            child.overdue_logged = true;
        }
        return false;
    });
}

}  // namespace pitlane::links
