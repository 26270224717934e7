#include "scenes/content/art_credits.h"

namespace pitlane::scenes {

namespace {

constexpr const char* kTrigger = "trigger-rally-data";
// The copyright file names these for the whole of data.zip, and the files below without a
// narrower entry fall under it.
constexpr const char* kTriggerAuthors =
    "Jasmine Langridge, Richard Langridge and the Trigger Rally contributors";
// The CC0 block of the copyright file lists its authors for the block, not per file.
constexpr const char* kCc0Authors =
    "kougloff, Iwan Gabovitch, Liviu Andronic, yughues and others (Trigger Rally)";

}  // namespace

const std::vector<ArtCredit>& art_credits() {
    static const std::vector<ArtCredit> rows = {
        {"vehicles/fox_kitcar/fox_kitcar.obj", kTrigger, kTriggerAuthors, "GPL-2+"},
        {"vehicles/fox_kitcar/fox_kitcar.png", kTrigger, kTriggerAuthors, "GPL-2+"},
        {"vehicles/cordo_wrc/cordo_wrc.obj", kTrigger, kTriggerAuthors, "GPL-2+"},
        {"vehicles/cordo_wrc/cordo_wrc.png", kTrigger, kTriggerAuthors, "GPL-2+"},
        {"vehicles/evo_wrc/evo_wrc.obj", kTrigger, kTriggerAuthors, "GPL-2+"},
        {"vehicles/evo_wrc/evo_wrc.png", kTrigger, kTriggerAuthors, "GPL-2+"},
        {"textures/detail.jpg", kTrigger, kTriggerAuthors, "GPL-2+"},
        {"textures/veg/fir.png", kTrigger, kCc0Authors, "CC0-1.0"},
        {"textures/veg/birch.png", kTrigger, kCc0Authors, "CC0-1.0"},
        {"textures/veg/bush.png", kTrigger, kCc0Authors, "CC0-1.0"},
        {"textures/veg/green-tree.png", kTrigger, "Bleed (remusprites.carbonmade.com)",
         "CC-BY-3.0"},
        {"sounds/engine.wav", kTrigger, kTriggerAuthors, "GPL-2+"},
        {"sounds/gear.wav", kTrigger, kCc0Authors, "CC0-1.0"},
        {"sounds/gravel.wav", kTrigger, kCc0Authors, "CC0-1.0"},
        {"sounds/wind.wav", kTrigger, kCc0Authors, "CC0-1.0"},
        {"sounds/bang.wav", kTrigger, kCc0Authors, "CC0-1.0"},
    };
    return rows;
}

const ArtCredit* art_credit(std::string_view file) {
    for (const ArtCredit& c : art_credits()) {
        if (c.file == file) return &c;
    }
    return nullptr;
}

}  // namespace pitlane::scenes
