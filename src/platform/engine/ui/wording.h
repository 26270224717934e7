// Wording: what a text that the platform writes for the player (an advert's card, a store's
// dialog) shows in the player's language. The game hands it its translation once; until then,
// and in a bare test engine, every text stays as written.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/engine/core/engine_service.h"

namespace pitlane {

class Engine;

class Wording : public EngineService {
  public:
    explicit Wording(Engine&) {}

    // English in, the player's language out; asked again each time a text is written, so a
    // language chosen meanwhile shows on the next text.
    std::function<std::string(const std::string&)> translate;

    std::string operator()(const std::string& english) const {
        return translate ? translate(english) : english;
    }
};

}  // namespace pitlane
