// "map" and "mapplanet": the ship's and the planet's map, opened on the room
// the player left, with a marker on that room. The map can be dragged about
// but never so far that its edge shows; the marker moves with it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aids/maprooms.h"
#include "engine/audio.h"
#include "engine/display.h"
#include "frontend/fullscreenkit.h"
#include "frontend/gotosavedscene.h"
#include "shell/flickreel.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {

// One class serves both maps; the kind chooses the room groups and the picture comes from the
// maker. build() places the map and marker, and from then on maptouch() moves them from the marked
// positions.
class MapScreen : public FullScreen {
public:
    MapScreen(MapKind kind, const char* picture) : kind_(kind), picture_(picture) { saveAtEntry(); }

private:
    void build(engine::Object view) override {
        ui().uihint.setAlpha(0);
        progress(Key::mapisactive, 1);
        hideinventoryui();

        map_ = engine::newImage(view, picture_, 1024, 1024);
        map_.setPosition(kMapFirst.x, kMapFirst.y);
        engine::nameObject("mapimage", map_);
        std::vector<std::string> frames;
        for (int i = 1; i <= 11; ++i) frames.push_back("images/mapspot" + std::to_string(i) + ".png");
        FlickReel spot = FlickReel::newAnim(view, frames, 30, 30);
        marker_ = spot.object();
        marker_.setPosition(kMarkerFirst.x, kMarkerFirst.y);
        engine::nameObject("mapmarker", marker_);
        spot.play(8, PlayOptions{.loop = 0});

        datapad_ = engine::newImage(view, "images/datapadicon.png", 90, 64);
        datapad_.setPosition(423, 40);
        engine::nameObject("mapdatapad", datapad_);
        back_ = screenbackbutton(view, {.leave = [] { changefadescene(); gotosavedscene(); },
                                        .sound = sounds().backsound,
                                        .channel = 2});
        engine::nameObject("mapback", back_);

        pulsecycle({datapad_, 77, 54}, {}, "mapdatapadshrink", "mapdatapadgrow");
        tallphoneshift({{datapad_, 65}, {back_, 267}});
        // A scene in no group gives null. Map and marker then keep the first positions set above,
        // and the marker has no window during a drag.
        group_ = roomgroup(kind_, static_cast<int>(value(Key::scene)));
        if (group_) {
            map_.setPosition(group_->mapStart.x, group_->mapStart.y);
            marker_.setPosition(group_->markerStart.x, group_->markerStart.y);
        }
        // Must follow the placing above, so that the marks hold the positions actually shown.
        mark();
    }

    // Where the next drag starts from.
    void mark() {
        mapMark_ = {map_.x(), map_.y()};
        markerMark_ = {marker_.x(), marker_.y()};
    }

    // A drag is worked out from the marks taken when the finger went down, not from the previous
    // move. A newly pressed finger takes the drag over, with fresh marks.
    bool maptouch(const engine::TouchEvent& e) {
        switch (e.phase) {
            case engine::TouchPhase::Began:
                mark();
                finger_ = e.id;
                map_.takeFocus(e.id);
                return true;
            case engine::TouchPhase::Moved: {
                // Only the finger that went down on the map drags it.
                if (finger_ != e.id || value(Key::transitioninprogress) != 0) return true;
                // This is the whole distance since the finger went down, so it is added to the
                // marks; added to the current position it would count again with every move.
                const float dx = e.x - e.xStart, dy = e.y - e.yStart;
                // The map stops at its range: from a mark at x 277, a drag of 300 gives 577 and is
                // held at 512.
                map_.setPosition(kMapX.hold(mapMark_.x + dx), kMapY.hold(mapMark_.y + dy));
                float mx = markerMark_.x + dx, my = markerMark_.y + dy;
                // The marker takes the finger's full distance, not the map's held one, so it needs
                // a window of its own to stop it.
                if (group_) {
                    mx = group_->markerX.hold(mx);
                    my = group_->markerY.hold(my);
                }
                marker_.setPosition(mx, my);
                return true;
            }
            default:
                if (finger_ == e.id) {
                    // An empty finger_ equals no id, so moves are ignored until the next press.
                    finger_.reset();
                    map_.releaseFocus();
                }
                return true;
        }
    }

    void onEnter() override {
        map_.setTouchListener([this](const engine::TouchEvent& e) { return maptouch(e); });
        datapad_.setTouchListener([](const engine::TouchEvent& e) {
            if (e.phase != engine::TouchPhase::Began) return true;
            // Keeps a tap from starting a second scene change while one is running.
            if (value(Key::transitioninprogress) != 0) return true;
            engine::play(sounds().touchsound);
            fadetoscene("datapad", "onhangarshuttleStart");
            return true;
        });
    }

    // The map's listener captures this screen, so it must not stay set after the screen has gone.
    void onExit() override {
        map_.clearTouchListener();
        datapad_.clearTouchListener();
        back_.clearTouchListener();
    }

    MapKind kind_;
    const char* picture_;
    // Points into the room table and isn't owned here; null for a scene in no group.
    const RoomGroup* group_ = nullptr;
    engine::Object map_, marker_, datapad_, back_;
    MapPoint mapMark_{}, markerMark_{};
    std::optional<int> finger_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeMap() { return std::make_unique<MapScreen>(MapKind::ship, "images/map.jpg"); }
std::unique_ptr<engine::Scene> makeMapplanet() {
    return std::make_unique<MapScreen>(MapKind::planet, "images/mapplanet.jpg");
}

}  // namespace game
