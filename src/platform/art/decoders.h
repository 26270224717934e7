// The file decoders behind the art pack, one maintained library each: stb_image for pictures,
// tinyobjloader for models, libsndfile for sounds. Each returns null on a file it cannot read.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/art/art_pack.h"

namespace pitlane::art {

std::shared_ptr<Texture> decode_image(std::string_view name, const std::vector<uint8_t>& bytes);
std::shared_ptr<Mesh> decode_obj(std::string_view name, const std::vector<uint8_t>& bytes,
                                 const ModelImport& import);
std::shared_ptr<AudioClip> decode_wav(std::string_view name, const std::vector<uint8_t>& bytes);

}  // namespace pitlane::art
