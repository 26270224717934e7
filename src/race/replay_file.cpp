/*
 * Packs a Replay into one byte buffer, unpacks it again, and moves that buffer to and from disk.
 * encode_replay writes the magic word, both versions, a length-prefixed JSON header, the frames
 * and a closing checksum; decode_replay takes the same fields in the same order, so the two sides
 * must change together. Decoding stops at the first check that fails and leaves the reason in
 * `why`. write_replay and read_replay put files around these two, while split_text separately
 * formats a time difference for display.
 */
#include "race/replay_file.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace pitlane::race {

namespace {

// Spelled as single characters so that there is no closing zero: sizeof kMagic is exactly 8, and
// the offsets in decode_replay count on it.
constexpr char kMagic[8] = {'P', 'L', 'R', 'E', 'P', 'L', 'A', 'Y'};
// A frame holds at most this many physics steps (the engine's longest frame is a third of a
// second, 17 steps) and a text at most this many bytes: anything larger is a damaged file.
constexpr size_t kMaxSteps = 64;
// 216,000 frames. decode_replay checks the stored count against this before it sizes the frame
// vector from it.
constexpr size_t kMaxFrames = 60 * 60 * 60;

// Folds each byte in by XOR and then multiplies, wrapping at 64 bits, so both a byte's value and
// its place change the result. The two constants are part of the file format: with others, every
// file already kept would fail its checksum.
uint64_t fnv1a(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Appends values to `out` with no padding or type tags between them. The type given to put decides
// how many bytes a field takes, so changing a field's type changes the file layout and Reader's
// side must follow.
class Writer {
  public:
    std::vector<uint8_t> out;
    template <typename T>
    void put(T v) {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));  // the machines we ship on are little-endian
        out.insert(out.end(), b, b + sizeof(T));
    }
    void bytes(const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }
    void pose(const ReplayPose& p) {
        for (int i = 0; i < 3; ++i) put<float>(p.position[i]);
        put<float>(p.rotation.w);
        put<float>(p.rotation.x);
        put<float>(p.rotation.y);
        put<float>(p.rotation.z);
    }
};

// Walks a borrowed buffer, which must outlive it. Each read first compares its size with the bytes
// left and moves `at_` only on success, so `at_` never passes `n_` and the subtraction `n_ - at_`
// cannot wrap.
class Reader {
  public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    template <typename T>
    bool get(T& v) {
        if (n_ - at_ < sizeof(T)) return false;
        std::memcpy(&v, p_ + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool bytes(size_t n, std::string& s) {
        if (n_ - at_ < n) return false;
        s.assign(reinterpret_cast<const char*>(p_ + at_), n);
        at_ += n;
        return true;
    }
    // Must keep Writer::pose's order: position x, y, z, then rotation with w first.
    bool pose(ReplayPose& p) {
        return get(p.position.x) && get(p.position.y) && get(p.position.z) && get(p.rotation.w) &&
               get(p.rotation.x) && get(p.rotation.y) && get(p.rotation.z);
    }
    size_t left() const { return n_ - at_; }

  private:
    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
};

// The physics version and the frame count are written here too, but from_header does not read them
// back: decoding takes them from the binary fields before and after the header. A missing
// autopilot becomes null, and each saved key becomes a three-element array of key, kind and value.
nlohmann::json header_json(const Replay& r) {
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& [key, kind, value] : r.keys) keys.push_back({key, kind, value});
    const ReplayCar& c = r.car;
    return {{"game_version", r.game_version},
            {"physics_version", r.physics_version},
            {"level", r.level},
            {"seed", r.seed},
            {"autopilot", r.autopilot ? nlohmann::json(*r.autopilot) : nlohmann::json()},
            {"car",
             {{"index", c.index},
              {"name", c.name},
              {"model", c.template_name},
              {"engine", c.engine},
              {"speed", c.speed},
              {"brake", c.brake},
              {"rim", c.rim},
              {"spoiler", c.spoiler},
              {"neon", c.neon},
              {"paint", c.paint},
              {"camber_deg", c.camber_deg},
              {"offset_m", c.offset_m}}},
            {"keys", keys},
            {"physics_accumulator", r.physics_accumulator},
            {"finish_frame", r.finish_frame},
            {"finish_s", r.finish_s},
            {"place", r.place},
            {"splits_s", r.splits_s},
            {"recorded_unix", r.recorded_unix},
            {"frames", r.frames.size()}};
}

// Every field is required: at() throws on a missing name and get() on a wrong type, and
// decode_replay catches both. A field added here therefore makes files without it unreadable
// unless kReplayFormatVersion is raised or the field is made optional.
void from_header(const nlohmann::json& j, Replay& r) {
    r.game_version = j.at("game_version").get<std::string>();
    r.level = j.at("level").get<int>();
    r.seed = j.at("seed").get<uint64_t>();
    if (!j.at("autopilot").is_null()) r.autopilot = j.at("autopilot").get<float>();
    const nlohmann::json& c = j.at("car");
    r.car.index = c.at("index").get<int>();
    r.car.name = c.at("name").get<std::string>();
    r.car.template_name = c.at("model").get<std::string>();
    r.car.engine = c.at("engine").get<int>();
    r.car.speed = c.at("speed").get<int>();
    r.car.brake = c.at("brake").get<int>();
    r.car.rim = c.at("rim").get<int>();
    r.car.spoiler = c.at("spoiler").get<int>();
    r.car.neon = c.at("neon").get<int>();
    r.car.paint = c.at("paint").get<std::array<float, 4>>();
    r.car.camber_deg = c.at("camber_deg").get<std::array<float, 4>>();
    r.car.offset_m = c.at("offset_m").get<std::array<float, 4>>();
    for (const nlohmann::json& k : j.at("keys")) {
        r.keys.emplace_back(k.at(0).get<std::string>(), k.at(1).get<int>(),
                            k.at(2).get<std::string>());
    }
    r.physics_accumulator = j.at("physics_accumulator").get<double>();
    r.finish_frame = j.at("finish_frame").get<int>();
    r.finish_s = j.at("finish_s").get<double>();
    r.place = j.at("place").get<int>();
    r.splits_s = j.at("splits_s").get<std::vector<double>>();
    r.recorded_unix = j.at("recorded_unix").get<int64_t>();
}

// Reads one frame in the order encode_replay writes it, returning false as soon as something is
// missing or out of range. The step count is checked before the vector is resized by it, and a
// text's slot before it is cast to ReplayText.
bool read_frame(Reader& in, ReplayFrame& f) {
    uint8_t flags = 0, steps = 0, texts = 0;
    if (!in.get(f.real_dt) || !in.get(f.scaled_dt) || !in.get(f.race_s) || !in.get(flags) ||
        !in.get(steps) || steps > kMaxSteps) {
        return false;
    }
    f.put_back_asked = flags & 1;
    f.steps.resize(steps);
    for (ReplayPedals& s : f.steps) {
        if (!in.get(s.throttle) || !in.get(s.brake) || !in.get(s.steer) || !in.get(s.handbrake))
            return false;
    }
    for (ReplayPose& p : f.cars) {
        if (!in.pose(p)) return false;
    }
    if (!in.get(texts)) return false;
    for (uint8_t i = 0; i < texts; ++i) {
        uint8_t slot = 0;
        uint16_t len = 0;
        std::string s;
        if (!in.get(slot) || slot >= static_cast<uint8_t>(ReplayText::Count) || !in.get(len) ||
            !in.bytes(len, s)) {
            return false;
        }
        f.texts.emplace_back(static_cast<ReplayText>(slot), std::move(s));
    }
    // Refuses NaN, infinite and negative frame times, which would otherwise reach whatever
    // advances by them.
    return std::isfinite(f.real_dt) && f.real_dt >= 0;
}

}  // namespace

// Counts go before the items they count, so the reader knows how far to read. The checksum has to
// be appended last, since it covers every byte already in the buffer, magic word included.
std::vector<uint8_t> encode_replay(const Replay& r) {
    Writer w;
    w.out.insert(w.out.end(), std::begin(kMagic), std::end(kMagic));
    w.put<uint32_t>(kReplayFormatVersion);
    w.put<uint32_t>(r.physics_version);
    const std::string header = header_json(r).dump();
    w.put<uint32_t>(static_cast<uint32_t>(header.size()));
    w.bytes(header);
    w.put<uint32_t>(static_cast<uint32_t>(r.frames.size()));
    for (const ReplayFrame& f : r.frames) {
        w.put<double>(f.real_dt);
        w.put<float>(f.scaled_dt);
        w.put<float>(f.race_s);
        w.put<uint8_t>(f.put_back_asked ? 1 : 0);
        // The count and the loop below share the same cap. If they differed, the reader would take
        // leftover pedals for poses.
        w.put<uint8_t>(static_cast<uint8_t>(std::min(f.steps.size(), kMaxSteps)));
        for (size_t i = 0; i < f.steps.size() && i < kMaxSteps; ++i) {
            const ReplayPedals& s = f.steps[i];
            w.put(s.throttle);
            w.put(s.brake);
            w.put(s.steer);
            w.put(s.handbrake);
        }
        for (const ReplayPose& p : f.cars) w.pose(p);
        // The count is stored in one byte and each text's length in two, so texts past the 255th
        // are dropped and longer ones cut at 65,535 bytes.
        w.put<uint8_t>(static_cast<uint8_t>(std::min<size_t>(f.texts.size(), 255)));
        for (size_t i = 0; i < f.texts.size() && i < 255; ++i) {
            const std::string& s = f.texts[i].second;
            const size_t len = std::min<size_t>(s.size(), 0xffff);
            w.put<uint8_t>(static_cast<uint8_t>(f.texts[i].first));
            w.put<uint16_t>(static_cast<uint16_t>(len));
            w.bytes(s.substr(0, len));
        }
    }
    w.put<uint64_t>(fnv1a(w.out.data(), w.out.size()));
    return std::move(w.out);
}

std::optional<Replay> decode_replay(const std::vector<uint8_t>& bytes, std::string& why,
                                    bool header_only) {
    // The magic word's 8 bytes plus three 4-byte fields make 20. The size test must come first: it
    // keeps memcmp inside the buffer and ensures that the three reads below succeed.
    if (bytes.size() < sizeof kMagic + 12 || std::memcmp(bytes.data(), kMagic, sizeof kMagic)) {
        why = "not a replay";
        return std::nullopt;
    }
    Reader in(bytes.data() + sizeof kMagic, bytes.size() - sizeof kMagic);
    uint32_t format = 0, physics = 0, header_len = 0;
    in.get(format);
    in.get(physics);
    in.get(header_len);
    // The versions are compared before the checksum, so a file from another version is reported as
    // such, whatever its layout after these fields.
    if (format != kReplayFormatVersion) {
        why = "replay format " + std::to_string(format) + ", this game reads " +
              std::to_string(kReplayFormatVersion);
        return std::nullopt;
    }
    if (physics != kReplayPhysicsVersion) {
        why = "recorded with physics version " + std::to_string(physics) + ", this game has " +
              std::to_string(kReplayPhysicsVersion);
        return std::nullopt;
    }
    // The whole file is checked before any of it is believed: a cut-short or damaged file is
    // refused as a whole.
    if (bytes.size() < sizeof kMagic + 12 + 8) {
        why = "cut short";
        return std::nullopt;
    }
    uint64_t sum = 0;
    // The last 8 bytes hold the checksum and are left out of the sum they are compared with.
    std::memcpy(&sum, bytes.data() + bytes.size() - 8, 8);
    if (sum != fnv1a(bytes.data(), bytes.size() - 8)) {
        why = "cut short or damaged (its checksum does not match)";
        return std::nullopt;
    }
    Replay r;
    r.physics_version = physics;
    std::string header;
    if (!in.bytes(header_len, header)) {
        why = "cut short";
        return std::nullopt;
    }
    try {
        // Parse errors and missing or mistyped fields all surface as exceptions and are turned
        // into a refusal here, so none reaches the caller.
        from_header(nlohmann::json::parse(header), r);
    } catch (const std::exception& e) {
        why = std::string("its header cannot be read (") + e.what() + ")";
        return std::nullopt;
    }
    // Even a header-only read has checked the whole file's checksum by now; it saves just the
    // decoding of frames. `frames` stays empty, and the finish_frame check below is not made.
    if (header_only) return r;
    uint32_t frames = 0;
    if (!in.get(frames) || frames > kMaxFrames) {
        why = "cut short";
        return std::nullopt;
    }
    r.frames.resize(frames);
    for (ReplayFrame& f : r.frames) {
        if (!read_frame(in, f)) {
            why = "a frame cannot be read";
            return std::nullopt;
        }
    }
    // Exactly the checksum must remain after the last frame.
    if (in.left() != 8) {
        why = "it has bytes after its last frame";
        return std::nullopt;
    }
    // finish_frame indexes `frames`: with 900 frames, 899 is the highest accepted. The -1 of an
    // unfinished race passes too.
    if (r.finish_frame >= static_cast<int>(r.frames.size())) {
        why = "its finish lies past its last frame";
        return std::nullopt;
    }
    return r;
}

bool write_replay(const std::filesystem::path& file, const Replay& r, std::string& why) {
    const std::vector<uint8_t> bytes = encode_replay(r);
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may fail only when they are pushed out, so the stream is flushed before
        // its state is tested. The enclosing block then closes it before the file is reopened and
        // renamed.
        out.flush();
        if (!out) {
            why = "cannot write " + tmp.string();
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    // On the disk before the rename makes it the file: a power cut leaves the old one.
    if (FILE* f = std::fopen(tmp.c_str(), "rb")) {
        ::fsync(fileno(f));
        std::fclose(f);
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        // The message is built before the clean-up, because remove() overwrites `ec`.
        why = "cannot rename " + tmp.string() + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::optional<Replay> read_replay(const std::filesystem::path& file, std::string& why,
                                  bool header_only) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot be opened";
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    return decode_replay(bytes, why, header_only);
}

std::string split_text(double delta_s) {
    // Rounding to whole hundredths first lets a carry reach the seconds: 0.996 becomes 100 and
    // prints "+1.00". The sign looks at the rounded value as well, so -0.004 gives "+0.00" and not
    // "-0.00".
    const double cents = std::round(std::abs(delta_s) * 100);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%lld.%02lld", static_cast<long long>(cents) / 100,
                  static_cast<long long>(cents) % 100);
    // A plain hyphen: the game's font has no glyph for the minus sign U+2212.
    return std::string(delta_s < 0 && cents > 0 ? "-" : "+") + digits;
}

}  // namespace pitlane::race
