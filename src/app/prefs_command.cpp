// pitlane prefs dump|get|set|delete: the saved game from the command line, for players who want
// to look, and for bug reports and scripts. It opens the same store the game does, so it is safe
// while the game runs on the same folder: SQLite's WAL lets readers through, and a write waits
// out the game's own (the store's busy timeout). A running game keeps what it read at start and
// does not see a change made here until it starts again.
//
// Output is one line per key: key TAB kind TAB value. Floats are written in the shortest form
// that reads back to the same float; in strings and keys a tab, a newline and a backslash are
// written \t, \n and \\ so that every entry stays one line.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "app/commands.h"
#include "app/data_folder.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/core/printable.h"

namespace pitlane::app {

namespace {

constexpr char kUsage[] =
    "usage: pitlane prefs dump\n"
    "       pitlane prefs get KEY\n"
    "       pitlane prefs set KEY int|float|string VALUE\n"
    "       pitlane prefs delete KEY\n"
    "  --data-dir DIR may come anywhere before a --, which ends the options (a value such as\n"
    "  --headless goes after it)\n";

// A dump read in a terminal must not act on it, and it must say which backslash was typed.
std::string escaped(std::string_view text) {
    return printable_for_dump(text);
}

std::string float_text(float v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

const char* kind_name(const PrefsStore::Value& v) {
    switch (v.index()) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

std::string value_text(const PrefsStore::Value& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&v)) return float_text(*f);
    return escaped(std::get<std::string>(v));
}

bool same_value(const PrefsStore::Value& a, const PrefsStore::Value& b) {
    const auto* fa = std::get_if<float>(&a);
    const auto* fb = std::get_if<float>(&b);
    if (fa && fb && std::isnan(*fa) && std::isnan(*fb)) return true;
    return a == b;
}

void print_line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

int fail(int code, const std::string& line) {
    std::fprintf(stderr, "pitlane prefs: %s\n", printable(line).c_str());
    return code;
}

int usage_error() {
    std::fputs(kUsage, stderr);
    return 2;
}

// The whole text must be the number: no spaces, no trailing letters, nothing out of range.
template <typename T>
bool parse_whole(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// The saved game, or null after one line saying why there is none. A store that fell back to
// memory must not pass for the saved game: a dump would show nothing, a set would be lost.
// Beside a running copy, say once what that copy will and will not see.
enum class Access { Read, Write };

// `code` is the exit code to give when there is no store.
std::unique_ptr<PrefsStore> open_store(const Options& o, Access access, int& code) {
    code = 1;
    if (o.data_dir) {
        if (const std::string why = data_dir_problem(*o.data_dir); !why.empty()) {
            code = fail(2, why);
            return nullptr;
        }
    }
    const auto folder = data_dir_for(o.data_dir);
    if (DataFolderLock::held_by_running_copy(folder)) {
        std::fputs(access == Access::Read
                       ? "pitlane: the game is running on this folder; this is what it has saved "
                         "so far\n"
                       : "pitlane: the game is running on this folder; it read its saves at start, "
                         "will not see this change until its next start, and will overwrite the "
                         "key if it changes it itself\n",
                   stderr);
    }
    if (access == Access::Read) {
        // A look changes nothing: a read-only save reads, a damaged one is left where it is.
        std::string why;
        auto store = PrefsStore::read_only(folder, why);
        if (!store) fail(1, why);
        return store;
    }
    auto store = PrefsStore::open(folder);
    if (store->path().empty()) {
        fail(1, "cannot open the saved game in " + folder.string());
        return nullptr;
    }
    return store;
}

int prefs_dump(const Options& o, const std::vector<std::string>& args) {
    if (!args.empty()) return usage_error();
    int code = 1;
    const auto store = open_store(o, Access::Read, code);
    if (!store) return code;
    for (const auto& [key, value] : store->entries()) {
        print_line(escaped(key) + "\t" + kind_name(value) + "\t" + value_text(value));
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int prefs_get(const Options& o, const std::vector<std::string>& args) {
    if (args.size() != 1) return usage_error();
    int code = 1;
    const auto store = open_store(o, Access::Read, code);
    if (!store) return code;
    const auto it = store->entries().find(args[0]);
    if (it == store->entries().end()) return fail(2, "no saved key \"" + escaped(args[0]) + "\"");
    print_line(value_text(it->second));
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int prefs_set(const Options& o, const std::vector<std::string>& args) {
    if (args.size() != 3) return usage_error();
    const std::string& key = args[0];
    const std::string& kind = args[1];
    const std::string& text = args[2];
    PrefsStore::Value value;
    if (kind == "int") {
        int32_t v;
        if (!parse_whole(text, v))
            return fail(2, "\"" + escaped(text) + "\" is not a 32-bit integer; nothing stored");
        value = v;
    } else if (kind == "float") {
        float v;
        if (!parse_whole(text, v))
            return fail(2, "\"" + escaped(text) + "\" is not a 32-bit float; nothing stored");
        value = v;
    } else if (kind == "string") {
        value = text;
    } else {
        return fail(2, "the kind is int, float or string, not \"" + escaped(kind) + "\"");
    }
    int code = 1;
    const auto store = open_store(o, Access::Write, code);
    if (!store) return code;
    if (const auto* i = std::get_if<int32_t>(&value)) store->set_int(key, *i);
    if (const auto* f = std::get_if<float>(&value)) store->set_float(key, *f);
    if (const auto* s = std::get_if<std::string>(&value)) store->set_string(key, *s);
    if (!store->saved()) return fail(1, "\"" + escaped(key) + "\" was not saved");
    // Acknowledged only once a fresh look at the file finds it: a damaged file can take a write
    // and lose it.
    std::string why;
    const auto back = PrefsStore::read_only(data_dir_for(o.data_dir), why);
    const auto it = back ? back->entries().find(key) : decltype(back->entries().end()){};
    if (!back || it == back->entries().end() || !same_value(it->second, value))
        return fail(1, "\"" + escaped(key) + "\" was not saved (it does not read back)");
    return 0;
}

int prefs_delete(const Options& o, const std::vector<std::string>& args) {
    if (args.size() != 1) return usage_error();
    int code = 1;
    const auto store = open_store(o, Access::Write, code);
    if (!store) return code;
    if (!store->has_key(args[0])) return fail(2, "no saved key \"" + escaped(args[0]) + "\"");
    if (!store->erase(args[0])) return fail(1, "\"" + escaped(args[0]) + "\" was not deleted");
    return 0;
}

int prefs_usage(const std::vector<std::string>&) {
    return usage_error();
}

}  // namespace

PITLANE_COMMAND("prefs", "the saved game: dump, get, set or delete (see pitlane prefs)",
                prefs_usage);
PITLANE_COMMAND("prefs dump", "every saved key: key TAB int|float|string TAB value", prefs_dump);
PITLANE_COMMAND("prefs get", "KEY: print one saved value (exit 2 when missing)", prefs_get);
PITLANE_COMMAND("prefs set", "KEY int|float|string VALUE: store one value", prefs_set);
PITLANE_COMMAND("prefs delete", "KEY: remove one saved key", prefs_delete);

}  // namespace pitlane::app
