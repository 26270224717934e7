// The store's in-app review service. A ReviewManager asks for the review flow (an asynchronous
// request that yields a ticket or an error) and launches it with the ticket (an asynchronous
// operation that ends when the player has answered). Our stand-in shows an in-game dialog,
// "ReviewDialog", with five stars and "Not now"; the answer is written to the log, nothing is
// sent. A request while a dialog is up fails, as a store that declines to show one would.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/engine_service.h"
#include "platform/engine/core/ref.h"

namespace pitlane::review {

enum class ReviewErrorCode { NoError, ServiceBusy, InvalidTicket };

struct PlayReviewInfo {
    int ticket = 0;
};

// An asynchronous operation's state, read by the routine that waits for it.
template <typename T>
struct Operation {
    bool IsDone = false;
    ReviewErrorCode Error = ReviewErrorCode::NoError;
    T result{};
};
struct Nothing {};

// What the player did with the last dialog: 1 to 5 stars, 0 "Not now".
struct ReviewAnswer {
    int stars = 0;
};

class ReviewService : public EngineService {
  public:
    explicit ReviewService(Engine& e) : engine_(e) {}

    std::shared_ptr<Operation<PlayReviewInfo>> request();
    std::shared_ptr<Operation<Nothing>> launch(const PlayReviewInfo& info);

    bool dialog_shown() const;
    std::optional<ReviewAnswer> last_answer;
    int dialogs_shown = 0;  // since start-up
    // Makes every request fail (a store that refuses).
    bool refuse_requests = false;

    void frame_begin(Engine&) override;

  private:
    void answer(int stars);
    Engine& engine_;
    int next_ticket_ = 1;
    int open_ticket_ = 0;
    std::shared_ptr<Operation<PlayReviewInfo>> pending_request_;
    std::shared_ptr<Operation<Nothing>> pending_launch_;
    Ref<SceneObject> dialog_;
};

// The handle the game holds.
class ReviewManager {
  public:
    explicit ReviewManager(Engine& e) : service_(e.service<ReviewService>()) {}
    std::shared_ptr<Operation<PlayReviewInfo>> RequestReviewFlow() { return service_.request(); }
    std::shared_ptr<Operation<Nothing>> LaunchReviewFlow(const PlayReviewInfo& info) {
        return service_.launch(info);
    }

  private:
    ReviewService& service_;
};

}  // namespace pitlane::review
