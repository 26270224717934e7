// The kinds of cosmetic item, with the word each kind's saved keys are built from.
#pragma once

#include <string_view>

namespace pitlane::garage {

enum class ItemType { Spoiler = 0, Wheel = 1, Neon = 2 };

// "Spoiler", "Wheel" or "Neon": ⟨c⟩"Wheel"⟨i⟩ owns rim i, ⟨c⟩"WheelID" is the fitted one.
constexpr std::string_view item_word(ItemType t) {
    switch (t) {
        case ItemType::Spoiler:
            return "Spoiler";
        case ItemType::Wheel:
            return "Wheel";
        case ItemType::Neon:
            return "Neon";
    }
    return "Wheel";
}

}  // namespace pitlane::garage
