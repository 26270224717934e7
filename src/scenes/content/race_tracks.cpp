#include "scenes/content/race_tracks.h"

namespace pitlane::scenes {

namespace {

// The computer cars, level by level: the quicker one sets the level's pace, the other is a
// little slower, and their lines and braking differ. They are set against what a player who
// wins every level in turn can own by then, spending the prizes on the dearest car the money
// buys and on its upgrades (the README's career table; `pitlane bench career` plays it).
//
// The quicker car drives the player's likely car of the time (or its match) a little more
// carefully in the bends; the slower one goes off at about five sixths of the pace, braking
// earlier. On level 1 both are first cars, so that a beginner with the first car wins it.
RivalDef quick(int car, float pace, float corner, float braking) {
    return RivalDef{.car = car,
                    .pace_kmh = pace,
                    .line_m = -1.8f,
                    .corner_accel = corner,
                    .braking_decel = braking};
}

RivalDef slow(int car, float pace, float corner, float braking) {
    return RivalDef{.car = car,
                    .pace_kmh = pace,
                    .line_m = 2.4f,
                    .corner_accel = corner,
                    .braking_decel = braking};
}

RivalDef on_line(RivalDef r, float line_m) {
    r.line_m = line_m;
    return r;
}

// Time limits: about one and a half times what a driver as quick as the computer cars needs,
// so a good driver has room to spare and a slow one runs out. The first level is kinder, so
// that a beginner can still finish it.
std::vector<TrackDef> rows() {
    return {
        {.name = "Harbour Oval",
         .laps = 2,
         .shape = {.radius_m = 110, .swell = 0, .lobes = 0, .stretch = 1.8f, .crests = 1},
         .dakika = 1,
         .saniye = 59,
         .pace_kmh = 112,
         // Level 1 starts in a bend: a beginner's car that runs on with the wheels straight
         // drifts out past 2.4 m and into a car there, so the slower one keeps to 1.8 m.
         .rivals = {quick(0, 112, 6.5f, 5.5f), on_line(slow(0, 92, 5.6f, 5.0f), 1.8f)}},
        {.name = "Pine Loop",
         .shape = {.radius_m = 150, .swell = 0.18f, .lobes = 3, .phase_deg = 30, .hill_m = 6},
         .dakika = 1,
         .saniye = 0,
         .pace_kmh = 116,
         .rivals = {quick(1, 116, 6.5f, 5.5f), slow(0, 96, 5.6f, 5.0f)}},
        {.name = "Canyon Run",
         .shape = {.closed = false,
                   .pieces = {{.straight_m = 60, .turn_deg = 60, .radius_m = 90},
                              {.straight_m = 80, .turn_deg = -90, .radius_m = 70},
                              {.straight_m = 120, .turn_deg = 70, .radius_m = 80},
                              {.straight_m = 60, .turn_deg = -40, .radius_m = 100},
                              {.straight_m = 150, .turn_deg = 0, .radius_m = 60}},
                   .hill_m = 10},
         .dakika = 0,
         .saniye = 51,
         .pace_kmh = 120,
         .rivals = {quick(1, 120, 6.5f, 5.5f), slow(1, 99, 5.6f, 5.0f)}},
        {.name = "Lakeside",
         .shape = {.radius_m = 170,
                   .swell = 0.22f,
                   .lobes = 4,
                   .stretch = 1.1f,
                   .hill_m = 4,
                   .crests = 3},
         .dakika = 1,
         .saniye = 26,
         .pace_kmh = 124,
         .rivals = {quick(1, 124, 6.5f, 5.5f), slow(1, 102, 5.6f, 5.0f)}},
        {.name = "Twin Hills",
         .laps = 2,
         .shape = {.radius_m = 120,
                   .swell = 0.15f,
                   .lobes = 2,
                   .phase_deg = 60,
                   .stretch = 1.3f,
                   .hill_m = 12},
         .dakika = 1,
         .saniye = 34,
         .pace_kmh = 128,
         .rivals = {quick(1, 128, 6.5f, 5.5f), slow(1, 105, 5.6f, 5.0f)}},
        {.name = "Coast Road",
         .shape = {.closed = false,
                   .pieces = {{.straight_m = 80, .turn_deg = 45, .radius_m = 120},
                              {.straight_m = 100, .turn_deg = -70, .radius_m = 90},
                              {.straight_m = 60, .turn_deg = 80, .radius_m = 70},
                              {.straight_m = 120, .turn_deg = -50, .radius_m = 110},
                              {.straight_m = 80, .turn_deg = 30, .radius_m = 90},
                              {.straight_m = 120, .turn_deg = 0, .radius_m = 60}},
                   .hill_m = 8,
                   .crests = 3},
         .dakika = 0,
         .saniye = 57,
         .pace_kmh = 132,
         .rivals = {quick(2, 132, 6.5f, 5.5f), slow(1, 109, 5.6f, 5.0f)}},
        {.name = "Cloverleaf",
         .shape = {.radius_m = 180,
                   .swell = 0.28f,
                   .lobes = 3,
                   .phase_deg = 90,
                   .hill_m = 5,
                   .crests = 3},
         .dakika = 1,
         .saniye = 17,
         .pace_kmh = 136,
         .rivals = {quick(2, 136, 6.5f, 5.5f), slow(2, 112, 5.6f, 5.0f)}},
        {.name = "Quarry",
         .laps = 2,
         .shape = {.radius_m = 150,
                   .swell = 0.11f,
                   .lobes = 5,
                   .phase_deg = 10,
                   .hill_m = 9,
                   .crests = 4},
         .dakika = 2,
         .saniye = 16,
         .pace_kmh = 140,
         .rivals = {quick(2, 140, 6.5f, 5.5f), slow(2, 115, 5.6f, 5.0f)}},
        {.name = "Mountain Pass",
         .shape = {.closed = false,
                   .pieces = {{.straight_m = 50, .turn_deg = 90, .radius_m = 60},
                              {.straight_m = 70, .turn_deg = -110, .radius_m = 55},
                              {.straight_m = 90, .turn_deg = 100, .radius_m = 60},
                              {.straight_m = 60, .turn_deg = -80, .radius_m = 65},
                              {.straight_m = 100, .turn_deg = 60, .radius_m = 80},
                              {.straight_m = 80, .turn_deg = -45, .radius_m = 90},
                              {.straight_m = 100, .turn_deg = 0, .radius_m = 60}},
                   .hill_m = 18,
                   .crests = 3},
         .dakika = 1,
         .saniye = 11,
         .pace_kmh = 144,
         .rivals = {quick(2, 144, 6.5f, 5.5f), slow(2, 118, 5.6f, 5.0f)}},
        {.name = "Grand Circuit",
         .laps = 2,
         .shape = {.radius_m = 210,
                   .swell = 0.25f,
                   .lobes = 4,
                   .phase_deg = 45,
                   .stretch = 1.2f,
                   .hill_m = 10,
                   .crests = 3},
         .dakika = 3,
         .saniye = 23,
         .pace_kmh = 148,
         .rivals = {quick(3, 148, 6.0f, 5.0f), slow(2, 122, 5.0f, 5.0f)}},
        {.name = "Valley Sprint",
         .shape = {.closed = false,
                   .pieces = {{.straight_m = 120, .turn_deg = 30, .radius_m = 150},
                              {.straight_m = 150, .turn_deg = -60, .radius_m = 110},
                              {.straight_m = 100, .turn_deg = 75, .radius_m = 90},
                              {.straight_m = 140, .turn_deg = -80, .radius_m = 100},
                              {.straight_m = 120, .turn_deg = 50, .radius_m = 120},
                              {.straight_m = 160, .turn_deg = 0, .radius_m = 60}},
                   .hill_m = 14,
                   .crests = 4},
         .dakika = 1,
         .saniye = 9,
         .pace_kmh = 152,
         .rivals = {quick(3, 152, 6.5f, 5.5f), slow(3, 125, 5.6f, 5.0f)}},
        {.name = "Champions Ring",
         .laps = 2,
         .shape = {.radius_m = 190,
                   .swell = 0.13f,
                   .lobes = 5,
                   .phase_deg = 20,
                   .stretch = 1.15f,
                   .hill_m = 12,
                   .crests = 4},
         .dakika = 2,
         .saniye = 52,
         .pace_kmh = 156,
         .rivals = {quick(3, 156, 6.5f, 5.5f), slow(3, 128, 5.6f, 5.0f)}},
    };
}

}  // namespace

const std::vector<TrackDef>& race_tracks() {
    static const std::vector<TrackDef> tracks = rows();
    return tracks;
}

}  // namespace pitlane::scenes
