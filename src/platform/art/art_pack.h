// The packaged art: models, textures and sounds from the free game data that Debian installs
// (trigger-rally-data keeps all of it in one zip). Each file is decoded once per process and
// shared by every engine and scene that asks for it; asking again costs a map look-up.
//
// Without the data (the package missing, or a data root that holds no zip) every request
// answers empty, the game builds its own shapes instead, and one line says so.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"

namespace pitlane {
class Texture;
class Mesh;
struct AudioClip;
}  // namespace pitlane

namespace pitlane::art {

// Where the data zip is looked for unless PITLANE_ART_DIR or set_data_root() says otherwise.
inline constexpr const char* kDefaultDataRoot = "/usr/share/games/trigger-rally";
inline constexpr const char* kDataZip = "data.zip";
// Said once, the first time art is asked for and the data is not there.
std::string missing_line(std::string_view root);

// The folder that holds data.zip. Setting it drops every decoded file (tests point it at an
// empty folder to see the fallback).
std::string data_root();
void set_data_root(std::string root);
// The zip opens. The first call that finds it missing writes missing_line() once.
bool available();

// A picture, rows bottom-up as the renderer wants them, mipmapped and repeating. Null when
// the data or the file is missing (one error line per missing file).
std::shared_ptr<Texture> texture(std::string_view file);

// How a model file's space maps onto ours: its axes (the data's are z up, y forward) and size.
struct ModelImport {
    float scale = 0.01f;  // file units to metres
    bool z_up = true;     // swap y and z
    bool flip_x = false;  // mirror left and right
};
// One mesh per model file (all its shapes), positions in metres in our axes. Null when missing.
std::shared_ptr<Mesh> model(std::string_view file, const ModelImport& import = {});

// A sound as one mono clip at the file's rate. Null when missing.
std::shared_ptr<AudioClip> sound(std::string_view file);

// Every file decoded so far in this process (the credits must name each one).
std::vector<std::string> loaded_files();

}  // namespace pitlane::art
