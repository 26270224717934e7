/*
 * Turns each logged event into one JSON line appended to the analytics file, or keeps it in a
 * bounded in-memory queue when there is no file or writing has failed. Dependency checks take a
 * separate path: a request returns a pending object at once, and the next frame_begin fills it in.
 */
#include "platform/analytics/analytics.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace pitlane::analytics {

const char* to_string(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

Analytics::Analytics(Engine& e) {
    if (e.config().data_dir) file = *e.config().data_dir / kFileName;
}

void Analytics::LogEvent(const std::string& name,
                         const std::map<std::string, std::string>& parameters) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    Event ev{name, std::chrono::duration<double>(now).count(), parameters};
    // The first failed append sets write_failed_, so the file is not tried again, and the event
    // that failed still falls through to memory.
    if (file && !write_failed_ && append(ev)) return;
    events_.push_back(std::move(ev));
    if (events_.size() > kKeptInMemory) events_.pop_front();
}

bool Analytics::append(const Event& ev) {
    std::error_code ec;
    if (!checked_tail_) {
        // Set before looking, so the file's tail is examined only on the first append; later lines
        // follow our own newline.
        checked_tail_ = true;
        // A run that was killed mid-write leaves half a line: start ours on a fresh one.
        if (std::filesystem::is_regular_file(*file, ec) &&
            std::filesystem::file_size(*file, ec) > 0) {
            std::ifstream in(*file, std::ios::binary);
            // Seeking to one byte before the end needs a non-empty file, hence the size test
            // above.
            in.seekg(-1, std::ios::end);
            char last = '\n';
            if (in.get(last) && last != '\n') {
                log_info(
                    "analytics.jsonl ends in a cut-off line; new events start on a fresh line");
                std::ofstream fix(*file, std::ios::binary | std::ios::app);
                fix << '\n';
            }
        }
    }
    nlohmann::json line = {{"name", ev.name}, {"time", ev.time_s}, {"parameters", ev.parameters}};
    std::ofstream out(*file, std::ios::binary | std::ios::app);
    // With indent -1 the object stays on one line, and line breaks inside strings are escaped. The
    // replace handler substitutes invalid UTF-8, where the default would throw.
    if (out) out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // The stream buffers, so without this flush a full disk would go unnoticed by the test below.
    out.flush();
    if (!out) {
        write_failed_ = true;
        log_error("Cannot write " + file->string() + " (" + std::strerror(errno) +
                  "); analytics events are kept in memory only");
        return false;
    }
    return true;
}

std::shared_ptr<DependencyCheck> Analytics::CheckAndFixDependenciesAsync() {
    auto check = std::make_shared<DependencyCheck>();
    checks_.push_back(check);
    return check;
}

void Analytics::frame_begin(Engine&) {
    for (auto& c : checks_) {
        // The answer is dependency_status as it stands now, not when the check was requested.
        c->Result = dependency_status;
        c->IsCompleted = true;
    }
    checks_.clear();
}

}  // namespace pitlane::analytics
