// The system's link opener: hands an address or a file to the desktop's default handler
// (xdg-open), started directly with its argument, never through a shell. Tests and automation
// put their own `handler` in its place. Started handlers are reaped as they finish.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"

namespace pitlane {

class LinkOpener : public EngineService {
  public:
    explicit LinkOpener(Engine&) {}
    ~LinkOpener() override;
    // Replaces the desktop handler; returns whether the address was taken.
    std::function<bool(const std::string&)> handler;
    // Every address asked for, in order.
    const std::vector<std::string>& opened() const { return opened_; }

    // False, with one log line, when no handler could be started.
    bool open(const std::string& address);
    void frame_end(Engine&) override { reap(); }

  private:
    void reap();
    std::vector<int> children_;
    std::vector<std::string> opened_;
};

}  // namespace pitlane
