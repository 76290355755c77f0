/*
 * Turns one scene's table of star positions and start moments into pictures that fade in and out
 * without end. twinklestars looks up the field of the given member, makes one unseen picture per
 * star, and hands it to twinkle, either at once or through a timer. A star's number, counted from
 * 1 in table order, links its image file, its object name and the keys of its timer and fades.
 */
#include "scenekit/twinklestars.h"

#include <span>
#include <string>
#include <string_view>

#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"

namespace game::kit {

namespace {

// The place in the array is the star's number, so inserting one in the middle shifts the image
// files and keys of those after it.
struct Star {
    float x, y;
    double startMs;
    float size = 0;  // 0: the field's size
};

struct Field {
    StarField member;
    std::string_view stem;  // "images/<stem><n>.jpg"
    float size;
    std::span<const Star> stars;
};

// Stars 1 to 6 start at the same moments everywhere; several later ones share
// a moment with an earlier star, so that they twinkle together.
constexpr Star kSpacedeck[] = {{240, 102, 0}, {221, 83, 300}, {283, 47, 100}, {306, 57, 600},
                               {301, 78, 900}, {363, 87, 1200}, {367, 34, 300}};
constexpr Star kSpacetop[] = {{362, 86, 0},   {428, 130, 300}, {429, 44, 100}, {367, 34, 600},
                              {125, 93, 900}, {47, 87, 1200},  {44, 122, 300}, {66, 37, 600}};
constexpr Star kPlanetcave[] = {{38, 85, 0},    {76, 71, 300},   {86, 17, 100},   {112, 49, 600},
                                {162, 48, 900}, {64, 51, 1200},  {136, 80, 1500}, {61, 92, 600}};
constexpr Star kPlanethouse[] = {{25, 83, 0},   {73, 97, 300},   {98, 57, 100},
                                 {46, 146, 600}, {100, 72, 900}, {138, 48, 1200}};
constexpr Star kPlanetpodpath[] = {{25, 110, 0},    {75, 138, 300},  {203, 93, 100},  {224, 57, 600},  {238, 92, 900},
                                   {280, 126, 1200}, {318, 78, 1500}, {390, 97, 1350}, {404, 53, 550}};
// The ninth star has its own size and is drawn 22 x 22; the others take the field's 16.
constexpr Star kPlanetbase[] = {{53, 41, 0},     {67, 30, 300},   {116, 44, 100},  {128, 26, 600},
                                {164, 27, 900},  {257, 34, 1200}, {301, 64, 600},  {341, 83, 100},
                                {355, 52, 300, 22}, {364, 68, 900}, {403, 53, 1200}};
constexpr Star kPlanetgate[] = {{195, 63, 0},   {233, 68, 300},  {251, 70, 100},  {267, 77, 600},
                                {316, 84, 900}, {327, 104, 1200}, {278, 37, 1500}};
constexpr Star kPlanetbunker[] = {{70, 41, 0},    {94, 40, 300},  {171, 31, 100},
                                  {196, 34, 600}, {262, 70, 900}, {345, 58, 1200}};

constexpr Field kFields[] = {
    {StarField::spacedeck, "spacedeckstar", 14, kSpacedeck},
    {StarField::spacetop, "spacetopstar", 18, kSpacetop},
    {StarField::planetcave, "planetcavestar", 16, kPlanetcave},
    {StarField::planethouse, "canyonhousestar", 16, kPlanethouse},
    {StarField::planetpodpath, "podstar", 16, kPlanetpodpath},
    {StarField::planetbase, "basestar", 16, kPlanetbase},
    {StarField::planetgate, "gatestar", 16, kPlanetgate},
    {StarField::planetbunker, "bunkerstar", 16, kPlanetbunker},
};

// A full cycle is twice this, 1000 ms, so stars starting at 100 and 600 run half a cycle apart:
// one brightens while the other dims.
constexpr double kTwinkleHalfMs = 500;

void twinkle(engine::Object star, int n) {
    // The number keeps the keys distinct within one field; the stem is not part of them, so two
    // fields built in one scene would share keys.
    const std::string name = "star" + std::to_string(n);
    glowcycle({.lead = star, .halfMs = kTwinkleHalfMs, .inKey = name + "in", .outKey = name + "out"});
}

}  // namespace

std::vector<engine::Object> twinklestars(engine::Object view, StarField member) {
    std::vector<engine::Object> made;
    for (const Field& f : kFields) {
        if (f.member != member) continue;
        int n = 0;
        for (const Star& s : f.stars) {
            ++n;
            const float size = s.size > 0 ? s.size : f.size;
            const std::string name = std::string(f.stem) + std::to_string(n);
            engine::Object star = picture(view, "images/" + name + ".jpg", {s.x, s.y, size, size});
            // A star with a later start stays unseen until its timer fires, such as 1200 ms for
            // the sixth.
            star.setAlpha(0);
            engine::nameObject(name, star);
            made.push_back(star);
            // The timer's function copies star and n, because both loop variables are gone by the
            // time it runs.
            if (s.startMs <= 0) twinkle(star, n);
            else after("star" + std::to_string(n) + "start", s.startMs, [star, n] { twinkle(star, n); });
        }
    }
    // Empty if no row of kFields has the member.
    return made;
}

}  // namespace game::kit
