// The user-consent SDK. Whether a form is required follows the player's region (set at launch,
// `--consent-region eea|other`) and the answer given before: inside the EEA a player who has
// not answered must see the form. The form is an in-game modal, "ConsentForm", with accept and
// decline; the answer is kept in "consent.json" in the data folder (in memory without one).
// Every operation completes on a later frame, as the real SDK's callbacks do; each failure is
// an error handed to the callback, never a throw.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/engine_service.h"
#include "platform/engine/core/ref.h"

namespace pitlane {
class Engine;
class SceneObject;
}  // namespace pitlane

namespace pitlane::consent {

inline constexpr const char* kFileName = "consent.json";

enum class Region { EEA, Other };

// As the SDK reports it.
enum ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

struct FormError {
    int ErrorCode = 0;
    std::string Message;
};

struct DebugSettings {
    bool DebugGeographyEEA = false;
    std::vector<std::string> TestDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
    DebugSettings ConsentDebugSettings;
};

class ConsentService;

class ConsentForm {
  public:
    explicit ConsentForm(ConsentService& s) : service_(s) {}
    // Shows the form; `dismissed` gets an error or none once the player has answered.
    void Show(std::function<void(std::optional<FormError>)> dismissed);

  private:
    ConsentService& service_;
};

class ConsentService : public EngineService {
  public:
    explicit ConsentService(Engine& e);

    Region region = Region::Other;
    // Where the answer is kept; empty: memory only.
    std::optional<std::filesystem::path> file;
    // Stand-in faults for tests: the next update, load or show fails with this message.
    std::string fail_update, fail_load, fail_show;

    void Update(const ConsentRequestParameters& request,
                std::function<void(std::optional<FormError>)> done);
    bool IsConsentFormAvailable() const { return updated_; }
    void LoadConsentForm(
        std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done);
    int ConsentStatus() const { return status_; }
    bool form_shown() const { return static_cast<bool>(form_); }
    // The kept answer: "accept", "decline", or empty.
    std::string answer() const { return answer_; }

    void frame_begin(Engine&) override;

  private:
    friend class ConsentForm;
    void show(std::function<void(std::optional<FormError>)> dismissed);
    void answer(bool accepted);
    void read_answer();
    std::optional<FormError> write_answer();
    // Runs `fn` at the start of the next frame.
    void later(std::function<void()> fn);

    Engine& engine_;
    int status_ = Unknown;
    bool updated_ = false;
    std::string answer_;
    std::vector<std::function<void()>> due_, next_;
    std::function<void(std::optional<FormError>)> dismissed_;
    Ref<SceneObject> form_;
};

}  // namespace pitlane::consent
