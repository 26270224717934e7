// GDPRScript: asks the consent SDK whether a privacy form must be shown, loads it when one is
// available and shows it while the status is required. Runs once, from its first frame; every
// error is one error line and ends the flow for this run.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/consent/consent.h"
#include "platform/engine/core/object.h"

namespace pitlane::ads {

class GDPRScript : public Component {
  public:
    // Settings (filled by the scene)
    std::shared_ptr<consent::ConsentForm> _consentForm;
    // Test devices that get the debug settings (hashed identifiers).
    std::vector<std::string> testDeviceHashedIds = {
        "3A1F0C7E5B2D4968A1C3E5F709B2D4E6", "7C9E1A3B5D7F9024B6D8F0A2C4E6A8B0",
        "0B2D4F6A8C0E1325A7C9E1B3D5F7A9C1", "E4F6A8C0B2D4F6181A3C5E7092B4D6F8"};

    std::string type_name() const override { return "GDPRScript"; }
    void on_first_frame() override;

  private:
    void OnConsentInfoUpdated(std::optional<consent::FormError> error);
    void LoadForm();
};

}  // namespace pitlane::ads
