// The analytics SDK. Events (a name, the time, parameters) are appended as one JSON object a
// line to "analytics.jsonl" in the player's data folder and never leave the machine; without a
// data folder (tests, in-memory saves) they are only kept in memory. A file that cannot be
// written logs one error line and the events stay in memory; a file whose last line was cut off
// gets a fresh line first, so every line we add stands alone. An event written to the file is
// not kept in memory too, and memory keeps only the latest `kKeptInMemory`: a long session must
// not grow with every event it logs.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/engine_service.h"

namespace pitlane {
class Engine;
}

namespace pitlane::analytics {

inline constexpr const char* kEventAppOpen = "app_open";
inline constexpr const char* kFileName = "analytics.jsonl";
inline constexpr size_t kKeptInMemory = 1000;

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableOther
};
const char* to_string(DependencyStatus s);

struct Event {
    std::string name;
    double time_s = 0;  // seconds since 1970
    std::map<std::string, std::string> parameters;
};

struct DependencyCheck {
    bool IsCompleted = false;
    DependencyStatus Result = DependencyStatus::Available;
};

// The default application handle.
struct App {
    std::string name = "[DEFAULT]";
};

class Analytics : public EngineService {
  public:
    explicit Analytics(Engine& e);

    void LogEvent(const std::string& name,
                  const std::map<std::string, std::string>& parameters = {});
    // Completes on the next frame.
    std::shared_ptr<DependencyCheck> CheckAndFixDependenciesAsync();
    App DefaultInstance() const { return {}; }

    // Where events go; empty: memory only.
    std::optional<std::filesystem::path> file;
    // What the next dependency check answers (tests set a failing one).
    DependencyStatus dependency_status = DependencyStatus::Available;
    // The events that are in no file (the latest kKeptInMemory), oldest first.
    const std::deque<Event>& events() const { return events_; }

    void frame_begin(Engine&) override;

  private:
    bool append(const Event& ev);
    std::deque<Event> events_;
    std::vector<std::shared_ptr<DependencyCheck>> checks_;
    bool checked_tail_ = false;
    bool write_failed_ = false;
};

}  // namespace pitlane::analytics
