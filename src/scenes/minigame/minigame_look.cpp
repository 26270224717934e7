/*
 * Supplies the look and sound of the tunnel game without asset files: textures and clips are
 * computed in code, and colours and levels come from constant tables. make_materials gives a set
 * of materials that build_tunnel puts on four boxes, and whoever holds the set can recolour the
 * tunnel through it. The sound helpers mix samples into float buffers, and clip() is the one way
 * to them from outside, building a sound on first request and keeping it in the engine's assets.
 */
#include "scenes/minigame/minigame_look.h"

#include <cmath>
#include <string>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "scenes/content/sound_bank.h"

namespace pitlane::scenes::minigame {
using pitlane::minigame::vx_LevelInfo;
using pitlane::minigame::vx_Stylish;

namespace {

// A dark tile with glowing edges: repeated along the tunnel it reads as a neon grid.
std::shared_ptr<Texture> grid_texture() {
    // The tile is grey on purpose: the colour comes from the _Color of the material, so floor and
    // walls can share one texture.
    constexpr int n = 64;
    auto tex = std::make_shared<Texture>("mg_grid", n, n, TextureFormat::RGBA8);
    tex->filter = FilterMode::Trilinear;
    tex->mipmaps = true;
    std::vector<uint8_t> px(static_cast<size_t>(n * n * 4));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // The distance to the nearest border of the tile. For x = 3, y = 30 it is 3, which
            // falls in the soft band and is stored as 114. Distances 0 and 1 give 255, and 5 or
            // more gives 20. Where two tiles meet, the bright lines join to four pixels.
            const int edge = std::min(std::min(x, n - 1 - x), std::min(y, n - 1 - y));
            const float glow = edge < 2 ? 1.0f : edge < 5 ? 0.45f : 0.08f;
            uint8_t* p = &px[static_cast<size_t>((y * n + x) * 4)];
            p[0] = p[1] = p[2] = static_cast<uint8_t>(glow * 255);
            p[3] = 255;
        }
    }
    tex->set_pixels(std::move(px));
    return tex;
}

std::shared_ptr<Material> grid_material(const char* name, std::shared_ptr<Texture> tex) {
    auto m = Material::create("Standard", name);
    m->set_texture("_MainTex", tex);
    // One tile is ten units along the tunnel, so a scroll speed of one moves the grid at about
    // the pace of the obstacles.
    m->set_texture_scale("_MainTex", {2, kTunnelLength / 10});
    m->set_float("_RimPower", 2);
    m->set_float("_Glossiness", 0.6f);
    return m;
}

// Body and rim get the same colour, so a lit edge strengthens the hue instead of changing it.
std::shared_ptr<Material> glow(const char* name, Color c) {
    auto m = Material::create("Standard", name);
    m->set_color("_Color", c);
    m->set_color("_RimColor", c);
    m->set_float("_RimPower", 1.5f);
    return m;
}

}  // namespace

// Every call makes new materials, so recolouring one set does not touch another. Floor and wall
// are separate materials over one texture, which lets them take different colours and scroll
// apart.
Materials make_materials() {
    auto tex = grid_texture();
    Materials m;
    m.floor = grid_material("mg_floor", tex);
    m.wall = grid_material("mg_wall", tex);
    m.obstacle = glow("mg_obstacle", {1, 0.2f, 0.5f, 1});
    m.player = glow("mg_player", {0.2f, 1, 1, 1});
    m.item = Material::create("Unlit/Color", "mg_item");
    m.item->set_color("_Color", {1, 0.9f, 0.2f, 1});
    m.spark = Material::create("Particles/Additive", "mg_spark");
    m.spark->set_color("_TintColor", {1, 0.6f, 0.2f, 0.5f});
    return m;
}

// Built on the first call and kept until the program ends, so references into it stay valid. The
// fields are filled by position and are all colours: a swapped pair still compiles, so keep to the
// order given below. The menu shows the first entry.
const std::vector<vx_Stylish::Palette>& palettes() {
    // Player, its rim; floor, rim; walls, rim; obstacles; pick-ups; level text; bar top, bottom.
    static const std::vector<vx_Stylish::Palette> list = {
        {{0.2f, 1, 1, 1},
         {0.6f, 1, 1, 1},
         {0.05f, 0.35f, 0.6f, 1},
         {0.2f, 0.8f, 1, 1},
         {0.35f, 0.1f, 0.55f, 1},
         {0.9f, 0.3f, 1, 1},
         {1, 0.2f, 0.5f, 1},
         {1, 0.9f, 0.2f, 1},
         {0.6f, 1, 1, 1},
         {0.2f, 1, 1, 1},
         {0.1f, 0.3f, 0.9f, 1}},
        {{1, 0.8f, 0.2f, 1},
         {1, 1, 0.6f, 1},
         {0.6f, 0.2f, 0.05f, 1},
         {1, 0.5f, 0.1f, 1},
         {0.5f, 0.05f, 0.3f, 1},
         {1, 0.2f, 0.6f, 1},
         {0.3f, 1, 0.4f, 1},
         {0.3f, 0.9f, 1, 1},
         {1, 0.8f, 0.3f, 1},
         {1, 0.6f, 0.1f, 1},
         {0.8f, 0.1f, 0.2f, 1}},
        {{0.4f, 1, 0.4f, 1},
         {0.8f, 1, 0.8f, 1},
         {0.05f, 0.45f, 0.2f, 1},
         {0.2f, 1, 0.5f, 1},
         {0.05f, 0.2f, 0.5f, 1},
         {0.3f, 0.6f, 1, 1},
         {1, 0.4f, 0.1f, 1},
         {1, 0.3f, 0.9f, 1},
         {0.6f, 1, 0.6f, 1},
         {0.4f, 1, 0.4f, 1},
         {0.1f, 0.5f, 0.3f, 1}},
        {{1, 0.3f, 0.3f, 1},
         {1, 0.7f, 0.7f, 1},
         {0.45f, 0.05f, 0.1f, 1},
         {1, 0.2f, 0.3f, 1},
         {0.5f, 0.4f, 0.05f, 1},
         {1, 0.9f, 0.2f, 1},
         {0.2f, 0.8f, 1, 1},
         {0.4f, 1, 0.4f, 1},
         {1, 0.5f, 0.5f, 1},
         {1, 0.3f, 0.3f, 1},
         {0.6f, 0.1f, 0.1f, 1}},
    };
    return list;
}

// The targets rise from row to row, and isNewLevel marks the rows that change the palette: 2, 4
// and 5. The last row asks for 1000000 in both modes, against 45 and 2200 one row earlier, which
// makes it the end of the table.
const std::vector<vx_LevelInfo>& level_table() {
    // Name, subtitle, speed, points to leave, progressive score to leave, obstacle level,
    // palette change.
    static const std::vector<vx_LevelInfo> rows = {
        {.Name = "LEVEL 1",
         .SubName = "WARM UP",
         .Speed = 1,
         .PointsNeeded = 5,
         .ProgresiveNeeded = 150,
         .ObstaclesLevel = 0},
        {.Name = "LEVEL 2",
         .Speed = 1,
         .PointsNeeded = 12,
         .ProgresiveNeeded = 400,
         .ObstaclesLevel = 0,
         .isNewLevel = true},
        {.Name = "LEVEL 3",
         .SubName = "FASTER",
         .Speed = 2,
         .PointsNeeded = 20,
         .ProgresiveNeeded = 800,
         .ObstaclesLevel = 0},
        {.Name = "LEVEL 4",
         .Speed = 2,
         .PointsNeeded = 30,
         .ProgresiveNeeded = 1400,
         .ObstaclesLevel = 0,
         .isNewLevel = true},
        {.Name = "LEVEL 5",
         .SubName = "NEON RUSH",
         .Speed = 3,
         .PointsNeeded = 45,
         .ProgresiveNeeded = 2200,
         .ObstaclesLevel = 0,
         .isNewLevel = true},
        {.Name = "LEVEL 6",
         .SubName = "NO WAY BACK",
         .Speed = 3,
         .PointsNeeded = 1000000,
         .ProgresiveNeeded = 1000000,
         .ObstaclesLevel = 0},
    };
    return rows;
}

// Hangs the four faces and the light under root, but the ambient and fog settings belong to the
// engine's RenderSettings and so reach beyond root.
void build_tunnel(Engine& e, SceneObject* root, const Materials& m) {
    // The walls are boxes stood on end (turned about x) so that their texture runs along the
    // tunnel like the floor's, and scrolls the same way.
    struct Face {
        const char* name;
        Vec3 pos;
        Vec3 size;
        std::shared_ptr<Material> mat;
        float pitch = 0;
    };
    // A box is placed by its centre, so half the length is added to make it run from kTunnelStartZ
    // to kTunnelStartZ + kTunnelLength.
    const float mid = kTunnelStartZ + kTunnelLength / 2;
    const float w = kHalfWidth * 2;
    // The faces are 0.1 thick and sit 0.05 further out, so their inner surfaces lie exactly at
    // kHalfWidth. The walls carry the tunnel length in y and the width in z; the turn of 90
    // degrees about x lays y along the tunnel and stands z upright.
    const Face faces[] = {
        {"Floor", {0, -kHalfWidth - 0.05f, mid}, {w, 0.1f, kTunnelLength}, m.floor, 0},
        {"Ceiling", {0, kHalfWidth + 0.05f, mid}, {w, 0.1f, kTunnelLength}, m.floor, 0},
        {"WallLeft", {-kHalfWidth - 0.05f, 0, mid}, {0.1f, kTunnelLength, w}, m.wall, 90},
        {"WallRight", {kHalfWidth + 0.05f, 0, mid}, {0.1f, kTunnelLength, w}, m.wall, 90},
    };
    for (const Face& f : faces) {
        SceneObject* o = e.create_object(f.name, &root->transform());
        o->transform().set_local_position(f.pos);
        o->transform().set_local_scale(f.size);
        o->transform().set_local_euler_angles({f.pitch, 0, 0});
        auto* r = o->add<MeshRenderer>();
        r->mesh = Mesh::primitive(PrimitiveKind::Box);
        // Shared, not copied: floor and ceiling change together through m.floor, and both walls
        // through m.wall.
        r->set_shared_material(f.mat);
        r->shadow_casting = ShadowCasting::Off;
    }
    SceneObject* sun = e.create_object("Sun", &root->transform());
    sun->transform().set_euler_angles({30, 20, 0});
    sun->add<Light>()->intensity = 0.9f;
    RenderSettings& rs = e.service<RenderSettings>();
    rs.ambient_mode = AmbientMode::Flat;
    // The same colour as the menu camera's background, so the far end melts into it. The fog grows
    // evenly from 30 to 85: at 57.5 it covers half.
    rs.fog_color = {0.02f, 0.0f, 0.06f, 1};
    rs.fog_mode = FogMode::Linear;
    rs.fog_start_distance = 30;
    rs.fog_end_distance = 85;
}

// ---- sounds ----

namespace {

constexpr int kRate = 22050;

// Adds one note to what the buffer already holds, so voices can overlap. Times are in seconds, and
// a note that runs past the end is cut there instead of enlarging the buffer.
void add_tone(std::vector<float>& s, double start, double length, double hz, float gain) {
    const size_t a = static_cast<size_t>(start * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The first 4 milliseconds ramp up from zero, because a sudden start would click. The
        // decay depends on the note's own length, so short and long notes alike end at about 0.018
        // of their level.
        const double env = std::min(1.0, t / 0.004) * std::exp(-4.0 * t / length);
        // A square-ish synth voice: the sine with a little of its third harmonic.
        const double ph = 6.283185307179586 * hz * t;
        s[a + i] += static_cast<float>((std::sin(ph) + 0.3 * std::sin(3 * ph)) * env * gain);
    }
}

std::shared_ptr<AudioClip> make_music() {
    // Eight bars of a minor arpeggio over a pulsing bass, 128 beats a minute.
    const double beat = 60.0 / 128.0;
    const int roots[] = {57, 53, 48, 55};  // A minor, F, C, G
    // Eight bars of four beats are 32 beats, or 15 seconds at 0.46875 seconds a beat: 330750
    // samples. The last notes end before beat 32, so none is cut where the loop restarts.
    std::vector<float> s(static_cast<size_t>(beat * 32 * kRate), 0.0f);
    for (int bar = 0; bar < 8; ++bar) {
        const int root = roots[bar % 4];
        const int chord[] = {0, 3, 7, 12, 7, 3, 0, 7};
        for (int k = 0; k < 8; ++k) {
            const double t = (bar * 4 + k * 0.5) * beat;
            // The chord table is minor. Over F, C and G the third is raised from 3 to 4 semitones
            // to make the chord major, and A keeps 3.
            const int third =
                (root == 53 || root == 48 || root == 55) && chord[k] == 3 ? 4 : chord[k];
            // Notes are MIDI numbers, with 69 at 440 Hz. The melody plays an octave above the
            // root: for F the raised third is 53 + 12 + 4 = 69, so 440 Hz.
            add_tone(s, t, beat * 0.45, 440.0 * std::pow(2.0, (root + 12 + third - 69) / 12.0),
                     0.12f);
        }
        for (int k = 0; k < 4; ++k) {
            // The bass is an octave below the root: 57 - 12 - 69 = -24, two octaves under 440, so
            // 110 Hz. With gains of 0.22 and 0.12 and no overlap within a voice, the mix stays
            // under 0.45.
            add_tone(s, (bar * 4 + k) * beat, beat * 0.8,
                     440.0 * std::pow(2.0, (root - 12 - 69) / 12.0), 0.22f);
        }
    }
    return AudioClip::from_samples("mg_music", std::move(s), kRate);
}

std::shared_ptr<AudioClip> make_sweep(const char* name, double from_hz, double to_hz) {
    const double len = 0.6;
    std::vector<float> s(static_cast<size_t>(len * kRate), 0.0f);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate / len;
        // The phase is summed sample by sample so that the pitch really follows the line between
        // the two ends. Multiplying the moving frequency by the time instead would overshoot: a
        // sweep from 150 to 600 would end at 1050 Hz.
        phase += 6.283185307179586 * (from_hz + (to_hz - from_hz) * t) / kRate;
        // Here t runs from 0 to 1 over the clip, so the volume falls to nearly zero at the end and
        // the sound stops without a click.
        s[i] = static_cast<float>(std::sin(phase) * 0.25 * (1 - t));
    }
    return AudioClip::from_samples(name, std::move(s), kRate);
}

std::shared_ptr<AudioClip> make_crash() {
    std::vector<float> s(static_cast<size_t>(0.7 * kRate), 0.0f);
    uint32_t h = 12345;
    for (size_t i = 0; i < s.size(); ++i) {
        // The unsigned product wraps at 32 bits, which is well defined, and the fixed start value
        // makes the crash sound the same every time.
        h = h * 1664525u + 1013904223u;
        const double t = static_cast<double>(i) / kRate;
        // Dropping the low 8 bits leaves 0 to 16777215, which the division and the subtraction map
        // to -1 up to just below 1.
        const double noise = static_cast<double>(h >> 8) / 8388608.0 - 1.0;
        s[i] = static_cast<float>(noise * 0.5 * std::exp(-6 * t));
    }
    return AudioClip::from_samples("mg_crash", std::move(s), kRate);
}

}  // namespace

// Returns the stored clip when there is one, so a sound is built once per engine and shared by
// later callers. An unknown name gives null, and callers have to allow for that.
std::shared_ptr<AudioClip> clip(Engine& e, const char* name) {
    if (auto c = e.asset(AssetKey<AudioClip>{name})) return c;
    const std::string n = name;
    std::shared_ptr<AudioClip> c;
    if (n == "mg_music") c = make_music();
    // The two sweeps mirror each other: going in falls from 600 to 150 Hz, going out rises back.
    if (n == "mg_slow_in") c = make_sweep(name, 600, 150);
    if (n == "mg_slow_out") c = make_sweep(name, 150, 600);
    if (n == "mg_crash") c = make_crash();
    if (n == "mg_point") c = sound_clip(e, sound::kPickup);
    if (n == "mg_bonus") c = sound_clip(e, sound::kBonus);
    // A null is not stored, so a failed name is tried again on the next call. Sounds from the bank
    // are stored under their mg_ name too, which spares the lookup later.
    if (c) e.set_asset(AssetKey<AudioClip>{name}, c);
    return c;
}

}  // namespace pitlane::scenes::minigame
