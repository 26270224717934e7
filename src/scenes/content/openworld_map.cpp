/*
 * Supplies the open map's contents as tables that are built on first use and returned by
 * reference, so later calls share the same rows. Most are written out by hand, while the houses
 * are generated from a grid. The figure's starting place and heading are worked out from the first
 * car's row, so they follow when that car is moved.
 */
#include "scenes/content/openworld_map.h"

namespace pitlane::scenes::openworld {

// Order matters: the figure starts beside the first row. Each paint index must stay within
// openworld_paints().
const std::vector<ArcadeCarRow>& openworld_cars() {
    static const std::vector<ArcadeCarRow> rows = {
        {"ArcadeCar1", {270, 0, 0}, 90, 0},  // on the road out, just short of the runway
        {"ArcadeCar5", {3, 0, -10}, 0, 4},
        {"ArcadeCar2", {-20, 0, 72}, 90, 1},
        {"ArcadeCar3", {78, 0, 90}, 180, 2, true},
        {"ArcadeCar4", {310, 0, -360}, 0, 3},  // at the runway's south end
    };
    return rows;
}

const std::vector<BuildingRow>& openworld_buildings() {
    // Four blocks of houses in each quarter of the town, between the streets.
    static const std::vector<BuildingRow> rows = [] {
        std::vector<BuildingRow> out;
        const Color tones[] = {{0.78f, 0.62f, 0.48f, 1},
                               {0.62f, 0.66f, 0.72f, 1},
                               {0.85f, 0.8f, 0.62f, 1},
                               {0.55f, 0.42f, 0.38f, 1},
                               {0.7f, 0.74f, 0.64f, 1}};
        int n = 0;
        // Four houses round each of 16 block centres make 64. A house reaches 16 + 10 = 26 m from
        // its block's centre, leaving 11.5 m to the street's centre line.
        for (float bx : {-112.5f, -37.5f, 37.5f, 112.5f}) {
            for (float bz : {-112.5f, -37.5f, 37.5f, 112.5f}) {
                for (float ox : {-16.0f, 16.0f}) {
                    for (float oz : {-16.0f, 16.0f}) {
                        // Heights run 6, 14, 22, 10, 18 and repeat. The tones also repeat every
                        // five houses, so each tone has one height.
                        const float h = 6 + static_cast<float>((n * 7) % 5) * 4;
                        out.push_back({{bx + ox, 0, bz + oz}, {20, h, 20}, tones[n % 5]});
                        ++n;
                    }
                }
            }
        }
        return out;
    }();
    return rows;
}

const std::vector<RampRow>& openworld_ramps() {
    static const std::vector<RampRow> rows = {
        {"Ramp1", {335, 0, 250}, 0, 16, 10, 3},
        {"Ramp2", {336, 0, 520}, 0, 14, 8, 4},
        {"Ramp3", {-75, 0, -150}, 270, 14, 8, 2.5f},
    };
    return rows;
}

const std::vector<HillRow>& openworld_hills() {
    static const std::vector<HillRow> rows = {
        {{-430, 0, -120}, 140, 45},
        {{-520, 0, 120}, 120, 60},
        {{-300, 0, -380}, 110, 30},
    };
    return rows;
}

const std::vector<Color>& openworld_paints() {
    static const std::vector<Color> rows = {
        {0.85f, 0.12f, 0.1f, 1}, {0.1f, 0.35f, 0.85f, 1}, {0.95f, 0.75f, 0.1f, 1},
        {0.15f, 0.65f, 0.3f, 1}, {0.9f, 0.9f, 0.92f, 1},
    };
    return rows;
}

const std::vector<FarmZone>& openworld_farmland() {
    static const std::vector<FarmZone> rows = {
        {.min_xz = {-170, -680}, .max_xz = {250, -200}},
        {.min_xz = {-150, 200}, .max_xz = {250, 680}},
        {.min_xz = {440, -680}, .max_xz = {680, 680}},
    };
    return rows;
}

Vec3 openworld_figure_start() {
    const ArcadeCarRow& first = openworld_cars().front();
    // The offset turns with the car: at yaw 90 the 2.6 m to the side point along +z, giving
    // (270.6, 0, 2.6).
    return first.pos + euler_to_quat({0, first.yaw_deg, 0}) * Vec3(-2.6f, 0, 0.6f);
}

float openworld_figure_yaw() {
    return openworld_cars().front().yaw_deg + 90;
}

}  // namespace pitlane::scenes::openworld
