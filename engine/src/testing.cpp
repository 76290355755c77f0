// The headless engine used by unit tests.

#include "engine/testing.h"

#include <unistd.h>

#include <atomic>
#include <cmath>

#include "app_internal.h"
#include "runtime.h"

namespace engine::testing {

struct HeadlessEngine::Impl {
    std::filesystem::path ownDir;
    std::unique_ptr<detail::Runtime> rt;
};

HeadlessEngine::HeadlessEngine(Options o) : impl_(std::make_unique<Impl>()) {
    static std::atomic<int> counter{0};
    detail::Runtime::Options ro;
    ro.headless = true;
    ro.seed = o.seed;
    if (o.storeDir.empty()) {
        impl_->ownDir = std::filesystem::temp_directory_path() /
                        ("engine-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(impl_->ownDir);
        std::filesystem::create_directories(impl_->ownDir);
        ro.storeDir = impl_->ownDir;
    } else {
        ro.storeDir = o.storeDir;
    }
    ro.assetsDir = o.assetsDir.empty() ? ro.storeDir / "no-art" : o.assetsDir;
    ro.device.platform = "Linux";
    ro.device.model = "Linux";
    ro.device.languages = {"en"};
    impl_->rt = std::make_unique<detail::Runtime>(ro);
}

HeadlessEngine::~HeadlessEngine() {
    impl_->rt.reset();
    if (!impl_->ownDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(impl_->ownDir, ec);
    }
}

void HeadlessEngine::wait(double ms) {
    frames(static_cast<int>(std::ceil(ms * kFramesPerSecond / 1000.0 - 1e-9)));
}

void HeadlessEngine::frames(int n) {
    for (int i = 0; i < n; ++i) impl_->rt->step();
}

void HeadlessEngine::tap(float x, float y) {
    down(x, y);
    up(x, y);
}

void HeadlessEngine::down(float x, float y, int id) {
    detail::deliverTouch(*impl_->rt, TouchEvent{TouchPhase::Began, x, y, x, y, id});
}
void HeadlessEngine::move(float x, float y, int id) {
    detail::deliverTouch(*impl_->rt, TouchEvent{TouchPhase::Moved, x, y, x, y, id});
}
void HeadlessEngine::up(float x, float y, int id) {
    detail::deliverTouch(*impl_->rt, TouchEvent{TouchPhase::Ended, x, y, x, y, id});
}

void HeadlessEngine::systemEvent(SystemEvent e) { impl_->rt->sendSystemEvent(e); }

const std::vector<std::string>& HeadlessEngine::openedUrls() const { return impl_->rt->openedUrls; }

const std::filesystem::path& HeadlessEngine::storeDir() const { return impl_->rt->opts.storeDir; }

}  // namespace engine::testing
