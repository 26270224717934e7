// InAppReview: counts the starts of its scene in "appMenuNumber" and asks the store's review
// service for a review on the second; `requestFunction` asks at any time. A refused or failed
// request ends quietly.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"
#include "platform/review/review.h"

namespace pitlane::ads {

class InAppReview : public Component {
  public:
    // State (written by this component; read by tests)
    std::unique_ptr<review::ReviewManager> _reviewManager;
    std::optional<review::PlayReviewInfo> _playReviewInfo;

    std::string type_name() const override { return "InAppReview"; }
    void on_first_frame() override;
    void requestFunction();

  private:
    TimedRoutine RequestReview();
};

// appmenunumber: starts the review counter from 0 again.
class appmenunumber : public Component {
  public:
    std::string type_name() const override { return "appmenunumber"; }
    void on_first_frame() override;
};

}  // namespace pitlane::ads
