/*
 * Manages a folder of replay files whose names carry the level and a running number. list is the
 * base of the lookups: it picks files by name, reads their headers and sorts them by number; best,
 * newest and prune choose from its result. save takes the next free number, writes the file and
 * only then prunes, so a failed write removes nothing. No index is held in memory, so each call
 * scans the folder afresh.
 */
#include "race/replay_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"

namespace pitlane::race {

namespace fs = std::filesystem;

namespace {

// The closing hyphen keeps level 1 from claiming the files of level 10.
std::string prefix(int level) {
    return "level" + std::to_string(level) + "-";
}

// The running number of a file of `level`, or -1 when the name is not one of ours.
int number_of(const fs::path& file, int level) {
    // For level 2, "level2-000017.pitreplay" loses its 7-character prefix and 10-character
    // extension, leaving "000017". A leftover ".tmp" from write_replay has another extension and
    // gives -1.
    const std::string name = file.filename().string();
    const std::string p = prefix(level);
    if (file.extension() != kReplayExtension || name.rfind(p, 0) != 0) return -1;
    const std::string digits =
        name.substr(p.size(), name.size() - p.size() - std::strlen(kReplayExtension));
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    const auto n = format::parse_int(digits);
    return n && *n >= 0 && *n < 1'000'000'000 ? static_cast<int>(*n) : -1;
}

// On equal times the lower number wins, so a later race must be strictly faster to take over as
// best.
bool faster(const KeptReplay& a, const KeptReplay& b) {
    if (a.header.finish_s != b.header.finish_s) return a.header.finish_s < b.header.finish_s;
    return a.number < b.number;
}

}  // namespace

std::string refused_line(const fs::path& file, const std::string& why) {
    return "Replay " + file.string() + " refused: " + why;
}

std::vector<KeptReplay> ReplayStore::list(int level, bool log_refused) const {
    std::vector<KeptReplay> out;
    std::error_code ec;
    if (!fs::is_directory(dir_, ec)) return out;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_, ec)) {
        const int n = number_of(entry.path(), level);
        if (n < 0 || !entry.is_regular_file(ec)) continue;
        std::string why;
        std::optional<Replay> r = read_replay(entry.path(), why, true);
        // The name alone is not enough: a file renamed to another level is refused by the level in
        // its header.
        if (r && r->level != level) {
            why = "it holds level " + std::to_string(r->level);
            r.reset();
        }
        if (!r) {
            if (log_refused) log_error(refused_line(entry.path(), why));
            continue;
        }
        out.push_back({entry.path(), std::move(*r), n});
    }
    // Directory order is unspecified, and prune relies on the oldest coming first.
    std::sort(out.begin(), out.end(),
              [](const KeptReplay& a, const KeptReplay& b) { return a.number < b.number; });
    return out;
}

std::optional<KeptReplay> ReplayStore::best(int level) const {
    std::optional<KeptReplay> best;
    for (KeptReplay& k : list(level, true)) {
        // An unfinished race keeps finish_s at its default of 0 and would otherwise beat every
        // real time.
        if (!k.header.finished()) continue;
        if (!best || faster(k, *best)) best = std::move(k);
    }
    return best;
}

std::optional<KeptReplay> ReplayStore::newest() const {
    std::optional<KeptReplay> newest;
    std::error_code ec;
    if (!fs::is_directory(dir_, ec)) return newest;
    for (int level = 0; level < 100; ++level) {
        for (KeptReplay& k : list(level, false)) {
            // Equal timestamps are settled by file name, so the choice does not depend on scan
            // order.
            if (!newest || k.header.recorded_unix > newest->header.recorded_unix ||
                (k.header.recorded_unix == newest->header.recorded_unix &&
                 k.file.filename() > newest->file.filename())) {
                newest = std::move(k);
            }
        }
    }
    return newest;
}

std::optional<fs::path> ReplayStore::save(const Replay& r, std::string& why) const {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) {
        why = "cannot make " + dir_.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Numbered after every file of the level, refused ones too, so that none is overwritten.
    int next = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_, ec)) {
        // Foreign names give -1 and so add 0; an empty folder starts at 000000.
        next = std::max(next, number_of(entry.path(), r.level) + 1);
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06d", next);
    const fs::path file = dir_ / (prefix(r.level) + digits + kReplayExtension);
    if (!write_replay(file, r, why)) return std::nullopt;
    prune(r.level);
    return file;
}

void ReplayStore::prune(int level) const {
    std::vector<KeptReplay> kept = list(level, false);
    // Also keeps the unsigned subtraction below from wrapping.
    if (static_cast<int>(kept.size()) <= kKeptPerLevel) return;
    const KeptReplay* best = nullptr;
    for (const KeptReplay& k : kept) {
        if (k.header.finished() && (!best || faster(k, *best))) best = &k;
    }
    const fs::path best_file = best ? best->file : fs::path();
    // With 8 readable races this is 3: indexes 0 to 2 are removed, except the best if it is among
    // them, so up to six can remain. Refused files are not in `kept` and are left alone.
    const size_t newest_from = kept.size() - kKeptPerLevel;
    for (size_t i = 0; i < newest_from; ++i) {
        if (kept[i].file == best_file) continue;
        std::error_code ec;
        fs::remove(kept[i].file, ec);
        if (ec) log_error("Cannot remove the old replay " + kept[i].file.string());
    }
}

}  // namespace pitlane::race
