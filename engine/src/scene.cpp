// The scene manager: every visit to a scene makes a fresh instance on a new
// view; leaving destroys it, with everything it started.

#include <algorithm>

#include "imagecache.h"
#include "runtime.h"

namespace engine {

using detail::Node;
using detail::Runtime;

namespace detail {

// The flag goes up before destroy() runs, so a second call for the same scene, even from inside
// its own destroy(), returns at once. Cancelling comes after destroy(), so that it also reaches
// work started there.
void Runtime::destroyScene(SceneRecord* rec) {
    if (!rec || rec->destroyed) return;
    rec->destroyed = true;
    if (rec->scene) runAs(rec->id, [&] { rec->scene->destroy(); });
    cancelOwnedBy(rec->id);
    if (rec->view) removeNode(*rec->view);
    if (currentRec == rec) currentRec = nullptr;
    if (overlayRec == rec) overlayRec = nullptr;
    auto it = std::find_if(liveScenes.begin(), liveScenes.end(), [&](const auto& r) { return r.get() == rec; });
    if (it != liveScenes.end()) {
        // The record is moved, not freed: callers further up the stack, such as gotoScene with its
        // `old`, still read it after this returns.
        graveyard.push_back(std::move(*it));
        liveScenes.erase(it);
    }
}

bool Runtime::sceneAlive(int id) const {
    if (id == 0) return true;
    // While its destroy() runs, a scene is still listed here, so the flag decides; later its id is
    // no longer found and the answer is false as well.
    for (const auto& r : liveScenes)
        if (r->id == id) return !r->destroyed;
    return false;
}

std::string Runtime::sceneNameOf(int id) const {
    for (const auto& r : liveScenes)
        if (r->id == id) return r->name;
    return "";
}

}  // namespace detail

namespace {
// The name must be registered, since the iterator is used unchecked; both callers test it first.
// Ids count up and are not reused: a first scene gets 1, an overlay 2, and a return to the first
// scene's name 3.
Runtime::SceneRecord* makeRecord(Runtime& rt, std::string_view name) {
    auto it = rt.registry.find(name);
    auto rec = std::make_unique<Runtime::SceneRecord>();
    rec->name = std::string(name);
    rec->id = rt.nextSceneId++;
    rec->scene = it->second();
    rec->view = std::make_shared<Node>();
    rec->view->sceneId = rec->id;
    rec->view->name = "view:" + rec->name;
    detail::addChild(*rt.sceneLayer, rec->view);
    rt.liveScenes.push_back(std::move(rec));
    return rt.liveScenes.back().get();
}

void createAndEnter(Runtime& rt, Runtime::SceneRecord* rec) {
    // create() may open an overlay, which nests another create; the outer record is put back
    // afterwards so that removeOtherScenes spares the right scene.
    auto* savedCreating = rt.creatingRec;
    rt.creatingRec = rec;
    rt.runAs(rec->id, [&] { rec->scene->create(Object(rec->view)); });
    rt.creatingRec = savedCreating;
    // create() can end its own scene, which must then not be entered.
    if (!rec->destroyed) rt.runAs(rec->id, [&] { rec->scene->enter(); });
}
}  // namespace

void registerScene(std::string name, SceneFactory factory) {
    Runtime::get().registry[std::move(name)] = std::move(factory);
}

std::vector<std::string> registeredScenes() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : Runtime::get().registry) names.push_back(name);
    return names;
}

bool isSceneRegistered(std::string_view name) {
    auto& rt = Runtime::get();
    return rt.registry.find(name) != rt.registry.end();
}

// An unknown name changes nothing. Otherwise the order is exit old, create and enter new, destroy
// old, so both are live for a while, even when the name is the same.
bool gotoScene(std::string_view name) {
    auto& rt = Runtime::get();
    if (!isSceneRegistered(name)) {
        detail::log("scene \"" + std::string(name) + "\" does not exist; staying in \"" +
                    (rt.currentRec ? rt.currentRec->name : std::string()) + "\"");
        return false;
    }
    auto* old = rt.currentRec;
    if (old) rt.runAs(old->id, [&] { old->scene->exit(); });
    auto* rec = makeRecord(rt, name);
    // Set before create(), so currentScene() already gives the new name there, and destroying
    // `old` later leaves this pointer alone.
    rt.currentRec = rec;
    createAndEnter(rt, rec);
    // Purge on change: the scene left, and an overlay over it, are gone.
    if (old) rt.destroyScene(old);
    if (rt.overlayRec && rt.overlayRec != rec) {
        auto* ov = rt.overlayRec;
        rt.runAs(ov->id, [&] { ov->scene->exit(); });
        rt.destroyScene(ov);
    }
    rt.collectGarbage();
    detail::releaseArtNotShown(rt);
    return true;
}

void removeOtherScenes() {
    auto& rt = Runtime::get();
    // Gathered first, because destroyScene erases from liveScenes. These scenes get destroy()
    // without exit().
    std::vector<Runtime::SceneRecord*> others;
    for (auto& r : rt.liveScenes)
        if (r.get() != rt.creatingRec && !r->destroyed) others.push_back(r.get());
    for (auto* r : others) rt.destroyScene(r);
}

bool showOverlay(std::string_view name) {
    auto& rt = Runtime::get();
    if (!isSceneRegistered(name)) {
        detail::log("overlay \"" + std::string(name) + "\" does not exist");
        return false;
    }
    if (rt.overlayRec) hideOverlay();
    auto* rec = makeRecord(rt, name);
    rt.overlayRec = rec;
    createAndEnter(rt, rec);
    return true;
}

void hideOverlay() {
    auto& rt = Runtime::get();
    auto* ov = rt.overlayRec;
    if (!ov) return;
    // Cleared before exit(), so a hideOverlay call made from there finds nothing to close.
    rt.overlayRec = nullptr;
    rt.runAs(ov->id, [&] { ov->scene->exit(); });
    rt.destroyScene(ov);
    rt.collectGarbage();
    detail::releaseArtNotShown(rt);
}

std::string currentScene() {
    auto& rt = Runtime::get();
    return rt.currentRec ? rt.currentRec->name : "";
}

std::string currentOverlay() {
    auto& rt = Runtime::get();
    return rt.overlayRec ? rt.overlayRec->name : "";
}

}  // namespace engine
