/*
 * Turns the bytes of a whole file into an engine object: a picture into a bottom-up texture, OBJ
 * text into a single indexed mesh, a sound into a mono clip. The three decoders work
 * independently, and the name they are given goes to the result as its label. For sounds,
 * libsndfile pulls its data through a small set of callbacks over the byte vector.
 */
#include "platform/art/decoders.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#include <tiny_obj_loader.h>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/render.h"

namespace pitlane::art {

std::shared_ptr<Texture> decode_image(std::string_view name, const std::vector<uint8_t>& bytes) {
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n)) {
        return nullptr;
    }
    // Alpha is kept only if the file has it: 2 channels (grey and alpha) or 4 load as RGBA, 1 or 3
    // as RGB. The load below sets n to the file's own count, so sizes must use want.
    const int want = (n == 2 || n == 4) ? 4 : 3;
    stbi_uc* px =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, want);
    if (!px) return nullptr;
    auto tex = std::make_shared<Texture>(std::string(name), w, h,
                                         want == 4 ? TextureFormat::RGBA8 : TextureFormat::RGB8);
    // Files run top-down; our textures bottom-up.
    const size_t row = static_cast<size_t>(w) * static_cast<size_t>(want);
    std::vector<uint8_t> pixels(row * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        // Row y lands at row h - 1 - y: in a picture 4 rows high, row 0 is copied to offset 3 *
        // row.
        std::memcpy(pixels.data() + static_cast<size_t>(h - 1 - y) * row,
                    px + static_cast<size_t>(y) * row, row);
    }
    // The library allocated px, so it is released here once the rows are copied.
    stbi_image_free(px);
    tex->set_pixels(std::move(pixels));
    tex->mipmaps = true;
    tex->filter = FilterMode::Bilinear;  // one mip level a pixel: half the reads of trilinear
    tex->wrap = WrapMode::Repeat;
    return tex;
}

std::shared_ptr<Mesh> decode_obj(std::string_view name, const std::vector<uint8_t>& bytes,
                                 const ModelImport& import) {
    tinyobj::ObjReader reader;
    tinyobj::ObjReaderConfig config;
    // Larger faces are split into triangles, so every three entries of idx form one; a quad adds
    // six.
    config.triangulate = true;
    // Materials are ours (paint, glass, the packaged livery): the model's own .mtl is not read.
    const std::string text(bytes.begin(), bytes.end());
    if (!reader.ParseFromString(text, "", config)) return nullptr;
    const tinyobj::attrib_t& a = reader.GetAttrib();
    // Takes a file vector into our axes. With z_up and scale 0.01, (1, 2, 3) becomes (0.01, 0.03,
    // 0.02), and flip_x then makes x -0.01.
    const auto map = [&](float x, float y, float z, float scale) {
        Vec3 v = import.z_up ? Vec3{x, z, y} : Vec3{x, y, z};
        if (import.flip_x) v.x = -v.x;
        return v * scale;
    };
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;
    // OBJ numbers positions, normals and texture coordinates separately, while the mesh has one
    // index for all three. Each distinct triple therefore becomes one vertex: corners (5, 1, 2)
    // and (5, 1, 3) share a position but make two vertices.
    std::map<std::tuple<int, int, int>, uint32_t> seen;
    const bool has_normals = !a.normals.empty();
    for (const tinyobj::shape_t& s : reader.GetShapes()) {
        for (const tinyobj::index_t& i : s.mesh.indices) {
            const auto key = std::make_tuple(i.vertex_index, i.normal_index, i.texcoord_index);
            // The value offered is the index the next vertex will get, so this must come before
            // pos grows. A triple already seen keeps its first index.
            auto [it, fresh] = seen.emplace(key, static_cast<uint32_t>(pos.size()));
            if (fresh) {
                const size_t v = static_cast<size_t>(i.vertex_index) * 3;
                pos.push_back(
                    map(a.vertices[v], a.vertices[v + 1], a.vertices[v + 2], import.scale));
                if (has_normals && i.normal_index >= 0) {
                    const size_t k = static_cast<size_t>(i.normal_index) * 3;
                    // Normals are directions, so they go through the same axis change with scale 1
                    // and are brought back to unit length.
                    nrm.push_back(glm::normalize(
                        map(a.normals[k], a.normals[k + 1], a.normals[k + 2], 1.0f)));
                } else {
                    // A placeholder keeps nrm as long as pos, since one index addresses both; the
                    // same goes for the zero uv below.
                    nrm.push_back({0, 1, 0});
                }
                if (i.texcoord_index >= 0) {
                    const size_t t = static_cast<size_t>(i.texcoord_index) * 2;
                    uv.push_back({a.texcoords[t], a.texcoords[t + 1]});
                } else {
                    uv.push_back({0, 0});
                }
            }
            idx.push_back(it->second);
        }
    }
    // A file without faces counts as unreadable, even if it lists vertices.
    if (idx.empty()) return nullptr;
    auto mesh = std::make_shared<Mesh>(std::string(name));
    mesh->set_positions(std::move(pos));
    mesh->set_uvs(std::move(uv));
    mesh->set_indices(std::move(idx));
    if (has_normals) {
        mesh->set_normals(std::move(nrm));
    } else {
        // With no normals in the file, the placeholders in nrm are dropped and the mesh works out
        // its own.
        mesh->recalculate_normals();
    }
    return mesh;
}

namespace {

// libsndfile reads from memory through these.
struct MemoryFile {
    // Borrowed, not copied: the vector must outlive the open sound handle.
    const std::vector<uint8_t>* bytes;
    // Read position in bytes; mem_seek and mem_read keep it between 0 and the size.
    sf_count_t at = 0;
};

sf_count_t mem_length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}
sf_count_t mem_seek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = mem_length(user);
    sf_count_t to = whence == SEEK_SET   ? offset
                    : whence == SEEK_CUR ? f->at + offset
                                         : size + offset;
    // In a file of 100 bytes, seeking 20 on from 90 gives 110, which is clamped to 100.
    f->at = std::clamp<sf_count_t>(to, 0, size);
    return f->at;
}
sf_count_t mem_read(void* out, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    // A read near the end is cut short: asking for 50 bytes at 90 of 100 copies 10, and the next
    // read returns 0.
    const sf_count_t n = std::min(count, mem_length(user) - f->at);
    if (n <= 0) return 0;
    std::memcpy(out, f->bytes->data() + f->at, static_cast<size_t>(n));
    f->at += n;
    return n;
}
// Fills the write slot of the callback table; the sound is opened for reading only.
sf_count_t mem_write(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t mem_tell(void* user) {
    return static_cast<MemoryFile*>(user)->at;
}

}  // namespace

std::shared_ptr<AudioClip> decode_wav(std::string_view name, const std::vector<uint8_t>& bytes) {
    SF_VIRTUAL_IO io{mem_length, mem_seek, mem_read, mem_write, mem_tell};
    MemoryFile file{&bytes};
    // libsndfile expects a zeroed format field when opening for reading.
    SF_INFO info{};
    SNDFILE* snd = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!snd) return nullptr;
    const int channels = std::max(1, info.channels);
    std::vector<float> frames(static_cast<size_t>(info.frames) * static_cast<size_t>(channels));
    // Counts frames, one sample per channel, and may return fewer than the header promised; the
    // clip is sized by what arrived.
    const sf_count_t got = sf_readf_float(snd, frames.data(), info.frames);
    sf_close(snd);
    if (got <= 0) return nullptr;
    // The mixer plays mono clips: the channels are averaged.
    std::vector<float> mono(static_cast<size_t>(got));
    for (size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        // Samples are interleaved, so a stereo frame of 0.5 and -0.1 averages to 0.2.
        for (int c = 0; c < channels; ++c)
            sum += frames[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        mono[i] = sum / static_cast<float>(channels);
    }
    return AudioClip::from_samples(std::string(name), std::move(mono), info.samplerate);
}

}  // namespace pitlane::art
