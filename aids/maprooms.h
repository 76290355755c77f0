#pragma once
// The room groups of the two maps: which scenes count as one area of the map
// picture, the area's room number (the one the hints name), where the map and
// the marker start when the map opens on it, and the window that holds the
// marker while the map is dragged.

#include <array>

namespace game {

enum class MapKind { ship, planet };

struct MapPoint {
    float x, y;
};

struct MapRange {
    float lo, hi;
    constexpr float hold(float v) const { return v < lo ? lo : v > hi ? hi : v; }
};

struct RoomGroup {
    int room;                   // 0: a hall, which has no number
    std::array<int, 6> scenes;  // scene ids, 0 past the last
    MapPoint mapStart, markerStart;
    MapRange markerX, markerY;
};

// Where map and marker stand for a scene in no group.
inline constexpr MapPoint kMapFirst{277, -158};
inline constexpr MapPoint kMarkerFirst{243, 190};
// The map's own range: the centres at which the 1024 x 1024 picture still
// covers the whole screen.
inline constexpr MapRange kMapX{-32, 512};
inline constexpr MapRange kMapY{-192, 512};

// The group of `map` that holds scene `sceneId`, or null.
const RoomGroup* roomgroup(MapKind map, int sceneId);

}  // namespace game
