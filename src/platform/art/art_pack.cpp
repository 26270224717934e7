#include "platform/art/art_pack.h"

#include <zip.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include "platform/art/decoders.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/render.h"

namespace pitlane::art {

namespace {

// The open zip and everything decoded from it. One per process: the data is read-only and the
// same for every engine, so a test run or a long session decodes each file once.
struct Pack {
    std::mutex lock;
    std::string root;
    bool root_set = false;
    bool opened = false;  // tried to open since the root was last set
    bool told_missing = false;
    zip_t* zip = nullptr;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> models;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> sounds;
    std::set<std::string, std::less<>> missing_files;  // told once each
    std::vector<std::string> loaded;

    ~Pack() { close(); }
    void close() {
        if (zip) zip_discard(zip);
        zip = nullptr;
        opened = false;
        textures.clear();
        models.clear();
        sounds.clear();
        missing_files.clear();
        loaded.clear();
    }
};

Pack& pack() {
    static Pack p;
    return p;
}

std::string root_locked(Pack& p) {
    if (p.root_set) return p.root;
    if (const char* env = std::getenv("PITLANE_ART_DIR")) return env;
    return kDefaultDataRoot;
}

bool open_locked(Pack& p) {
    if (p.opened) return p.zip != nullptr;
    p.opened = true;
    const std::string path = root_locked(p) + "/" + kDataZip;
    int err = 0;
    p.zip = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!p.zip && !p.told_missing) {
        p.told_missing = true;
        log_info(missing_line(root_locked(p)));
    }
    return p.zip != nullptr;
}

// The bytes of one file of the zip; empty when it is not there.
std::vector<uint8_t> read_locked(Pack& p, std::string_view file) {
    std::vector<uint8_t> bytes;
    if (!open_locked(p)) return bytes;
    const std::string name(file);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(p.zip, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return bytes;
    zip_file_t* f = zip_fopen(p.zip, name.c_str(), 0);
    if (!f) return bytes;
    bytes.resize(static_cast<size_t>(st.size));
    const zip_int64_t got = zip_fread(f, bytes.data(), bytes.size());
    zip_fclose(f);
    if (got != static_cast<zip_int64_t>(bytes.size())) bytes.clear();
    return bytes;
}

void tell_missing_file(Pack& p, std::string_view file) {
    if (!p.zip) return;  // the whole pack is missing: that was said once already
    if (p.missing_files.insert(std::string(file)).second) {
        log_error("Art file " + printable(file) + " is not in " + root_locked(p) + "/" + kDataZip +
                  "; drawing a stand-in");
    }
}

template <typename T, typename Decode>
std::shared_ptr<T> cached(std::map<std::string, std::shared_ptr<T>, std::less<>>& cache,
                          std::string_view key, std::string_view file, Decode decode) {
    Pack& p = pack();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::vector<uint8_t> bytes = read_locked(p, file);
    std::shared_ptr<T> made = bytes.empty() ? nullptr : decode(bytes);
    if (!made) {
        tell_missing_file(p, file);
        if (!p.zip) return nullptr;  // nothing to remember: the data may be set up later
    } else {
        p.loaded.emplace_back(file);
    }
    cache.emplace(std::string(key), made);
    return made;
}

}  // namespace

std::string missing_line(std::string_view root) {
    return "Art data not found in " + printable(root) + " (install trigger-rally-data); " +
           "using the built-in shapes";
}

std::string data_root() {
    Pack& p = pack();
    std::lock_guard g(p.lock);
    return root_locked(p);
}

void set_data_root(std::string root) {
    Pack& p = pack();
    std::lock_guard g(p.lock);
    p.close();
    p.root = std::move(root);
    p.root_set = true;
    p.told_missing = false;
}

bool available() {
    Pack& p = pack();
    std::lock_guard g(p.lock);
    return open_locked(p);
}

std::shared_ptr<Texture> texture(std::string_view file) {
    Pack& p = pack();
    std::lock_guard g(p.lock);
    return cached(p.textures, file, file,
                  [&](const std::vector<uint8_t>& b) { return decode_image(file, b); });
}

std::shared_ptr<Mesh> model(std::string_view file, const ModelImport& import) {
    Pack& p = pack();
    std::lock_guard g(p.lock);
    // One file may be imported two ways (a mirrored wheel): the key names the way.
    const std::string key = std::string(file) + "|" + std::to_string(import.scale) +
                            (import.z_up ? "z" : "y") + (import.flip_x ? "m" : "");
    return cached(p.models, key, file,
                  [&](const std::vector<uint8_t>& b) { return decode_obj(file, b, import); });
}

std::shared_ptr<AudioClip> sound(std::string_view file) {
    Pack& p = pack();
    std::lock_guard g(p.lock);
    return cached(p.sounds, file, file,
                  [&](const std::vector<uint8_t>& b) { return decode_wav(file, b); });
}

std::vector<std::string> loaded_files() {
    Pack& p = pack();
    std::lock_guard g(p.lock);
    return p.loaded;
}

}  // namespace pitlane::art
