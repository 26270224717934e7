/*
 * Paints a race track's centre line into a small RGBA picture on the CPU and keeps the result. A
 * request checks the level and looks in a map that lives as long as the process; on a miss the
 * line is scaled to fit, turned into a distance per pixel, and painted in layers from the card up
 * to the markers. Each shape's cover is a signed distance in pixels plus a half, clamped to 0..1,
 * so edges fade over one pixel. The map is plain static state, so calls must not overlap between
 * threads.
 */
#include "scenes/content/track_pictures.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/render/render.h"
#include "race/track_path.h"
#include "scenes/content/race_tracks.h"

namespace pitlane::scenes {

namespace {

constexpr float kMargin_px = 9;
constexpr float kRoad_px = 2.6f;     // half the road's width
constexpr float kOutline_px = 4.2f;  // half the width of its dark edge
constexpr float kCorner_px = 10;     // the card's rounded corners
const Color kCard{0.17f, 0.33f, 0.19f, 0.92f};
const Color kOutline{0.07f, 0.08f, 0.08f, 1};
const Color kRoad{0.86f, 0.86f, 0.88f, 1};
const Color kStart{1.0f, 0.8f, 0.15f, 1};

struct Picture {
    static constexpr int W = kTrackPictureWidth, H = kTrackPictureHeight;
    std::vector<float> px = std::vector<float>(W * H * 4, 0.0f);
    // Lays c over what the pixel holds; cover is clamped, so callers pass raw distances. Colours
    // are stored already multiplied by alpha: the card on an empty pixel leaves red 0.17 * 0.92 =
    // 0.156 beside alpha 0.92. x and y must lie inside the picture.
    void blend(int x, int y, Color c, float cover) {
        const float a = std::clamp(cover, 0.0f, 1.0f) * c.a;
        if (a <= 0) return;
        float* p = &px[static_cast<size_t>((y * W + x) * 4)];
        p[0] = p[0] * (1 - a) + c.r * a;
        p[1] = p[1] * (1 - a) + c.g * a;
        p[2] = p[2] * (1 - a) + c.b * a;
        p[3] = p[3] * (1 - a) + a;
    }
};

float segment_distance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of no length gives t = 0, the distance to a, instead of a division by zero.
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// How far the card's rounded rectangle reaches in past the pixel (negative outside).
float card_inside(Vec2 p) {
    const Vec2 half{Picture::W * 0.5f - 0.5f, Picture::H * 0.5f - 0.5f};
    // The card's edge runs through the centres of the outermost pixels: at (0.5, 40.5) q is (10,
    // -29), the result is 0 and the cover a half.
    const Vec2 q = glm::abs(p - Vec2{Picture::W * 0.5f, Picture::H * 0.5f}) - half +
                   Vec2{kCorner_px, kCorner_px};
    const float outside = glm::length(glm::max(q, Vec2{0, 0})) + std::min(std::max(q.x, q.y), 0.0f);
    return kCorner_px - outside;
}

std::shared_ptr<Texture> draw(int level) {
    const std::vector<Vec2> line = track_picture_line(level);
    const bool closed = race_tracks()[static_cast<size_t>(level)].shape.closed;
    const TrackPictureFit fit = fit_track_picture(line);
    std::vector<Vec2> pts;
    for (const Vec2& p : line) pts.push_back(fit.to_pixel(p));
    if (closed && !pts.empty()) pts.push_back(pts.front());
    // Each pixel's distance to the line, worked out only near each piece of it.
    std::vector<float> dist(static_cast<size_t>(Picture::W * Picture::H), 1e9f);
    // The dark edge's cover reaches 0 at 4.2 + 0.5 = 4.7 pixels, so boxes grown by 5.2 miss
    // nothing; pixels outside them keep 1e9 and get no road.
    const float reach = kOutline_px + 1;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec2 lo = glm::min(pts[i], pts[i + 1]) - reach,
                   hi = glm::max(pts[i], pts[i + 1]) + reach;
        for (int y = std::max(0, static_cast<int>(lo.y));
             y < std::min(Picture::H, static_cast<int>(hi.y) + 1); ++y) {
            for (int x = std::max(0, static_cast<int>(lo.x));
                 x < std::min(Picture::W, static_cast<int>(hi.x) + 1); ++x) {
                const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                float& d = dist[static_cast<size_t>(y * Picture::W + x)];
                // Keeping the least distance means joints and crossings are painted once, not
                // blended twice.
                d = std::min(d, segment_distance(p, pts[i], pts[i + 1]));
            }
        }
    }
    Picture pic;
    for (int y = 0; y < Picture::H; ++y) {
        for (int x = 0; x < Picture::W; ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            pic.blend(x, y, kCard, card_inside(p) + 0.5f);
            const float d = dist[static_cast<size_t>(y * Picture::W + x)];
            // The road must follow its edge, which would otherwise cover it. At 3 pixels from the
            // line the edge's cover is 1.7, clamped to 1, and the road's is 0.1.
            pic.blend(x, y, kOutline, kOutline_px - d + 0.5f);
            pic.blend(x, y, kRoad, kRoad_px - d + 0.5f);
            // front() and back() need a point; an empty line leaves the bare card.
            if (pts.empty()) continue;
            // The start: a yellow dot; a sprint's finish: a chequered one.
            pic.blend(x, y, kStart, 4.2f - glm::length(p - pts.front()) + 0.5f);
            if (!closed) {
                const Vec2 f = pts.back();
                const bool dark = ((x / 2) + (y / 2)) % 2 == 0;
                const Color c = dark ? Color{0.05f, 0.05f, 0.05f, 1} : Color::white();
                pic.blend(x, y, c, 4.5f - glm::length(p - f) + 0.5f);
            }
        }
    }
    auto t =
        std::make_shared<Texture>("TrackPicture", Picture::W, Picture::H, TextureFormat::RGBA8);
    std::vector<uint8_t> out(pic.px.size());
    for (size_t i = 0; i < pic.px.size(); ++i) {
        // The added half rounds to nearest: 0.5 becomes 128, and 1 gives 255.5, cut to 255.
        out[i] = static_cast<uint8_t>(std::clamp(pic.px[i], 0.0f, 1.0f) * 255 + 0.5f);
    }
    t->set_pixels(std::move(out));
    t->wrap = WrapMode::Clamp;
    return t;
}

}  // namespace

Vec2 TrackPictureFit::to_pixel(Vec2 xz) const {
    return Vec2{kTrackPictureWidth * 0.5f, kTrackPictureHeight * 0.5f} +
           (xz - centre_xz) * pixels_per_m;
}

TrackPictureFit fit_track_picture(const std::vector<Vec2>& line_xz) {
    TrackPictureFit fit;
    if (line_xz.empty()) return fit;
    Vec2 lo = line_xz.front(), hi = line_xz.front();
    for (const Vec2& p : line_xz) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    fit.centre_xz = (lo + hi) * 0.5f;
    // At least 1 m each way, so a line straight along an axis, or a single point, does not divide
    // by zero.
    const Vec2 span = glm::max(hi - lo, Vec2{1, 1});
    // The smaller scale fits both ways: the room is 134 by 62 pixels, so a 670 by 620 m track gets
    // min(0.2, 0.1) = 0.1.
    fit.pixels_per_m = std::min((kTrackPictureWidth - 2 * kMargin_px) / span.x,
                                (kTrackPictureHeight - 2 * kMargin_px) / span.y);
    return fit;
}

std::vector<Vec2> track_picture_line(int level) {
    if (level < 0 || level >= static_cast<int>(race_tracks().size())) return {};
    const race::TrackPath path =
        race::build_track_path(race_tracks()[static_cast<size_t>(level)].shape);
    std::vector<Vec2> out;
    const size_t first = path.closed ? 0 : path.start_index;
    const size_t last = path.closed ? path.points.size() - 1 : path.end_index;
    // For a closed path without points, last wraps round to the largest size_t; the test against
    // size() ends the loop at once.
    for (size_t i = first; i <= last && i < path.points.size(); ++i) {
        out.push_back({path.points[i].x, path.points[i].z});
    }
    return out;
}

std::shared_ptr<Texture> track_picture(int level) {
    if (level < 0 || level >= static_cast<int>(race_tracks().size())) return nullptr;
    static std::map<int, std::shared_ptr<Texture>> made;
    auto& t = made[level];
    if (!t) t = draw(level);
    return t;
}

}  // namespace pitlane::scenes
