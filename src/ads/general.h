// General: keeps the screen awake, lives across scene loads and opens the game's store page or
// the publisher's list of games. OpenURL opens the link a button gives it.
#pragma once

#include <string>

#include "platform/engine/core/object.h"

namespace pitlane::ads {

class General : public Component {
  public:
    // Settings (filled by the scene)
    std::string packageId = "com.pitlane.racing";  // the game on the store
    std::string publisherName = "Pitlane";         // the publisher on the store

    std::string type_name() const override { return "General"; }
    void on_first_frame() override;
    void Rate_us();
    void more_apps();
};

class OpenURL : public Component {
  public:
    std::string type_name() const override { return "OpenURL"; }
    void OpenSocialMediaLink(const std::string& link);
};

}  // namespace pitlane::ads
