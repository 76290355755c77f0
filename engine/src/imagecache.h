#pragma once
// How long art, held in the form a renderer draws it, stays in memory: while
// something on stage shows it, and within a byte budget. At the scene purge
// every picture that no live object shows is released; beyond the budget the
// picture used longest ago goes first, so one huge scene cannot hold every
// picture ever drawn. What the frame being drawn uses always stays: the
// budget bounds only what is not on screen, so art larger than the budget is
// not decoded again every frame. The cache knows nothing of how a picture is
// held: its owner says what one costs and how it is released.

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "runtime.h"

namespace engine::detail {

// Bytes of art each cache keeps at most (about twenty full screens
// at twice the logical size).
inline constexpr std::size_t kImageBudgetBytes = std::size_t{48} << 20;

template <class Picture>
class ImageCache {
public:
    using Release = std::function<void(Picture&)>;

    explicit ImageCache(Release release, std::size_t budgetBytes = kImageBudgetBytes)
        : release_(std::move(release)), budget_(budgetBytes) {}
    ~ImageCache() { clear(); }
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // A new frame begins: what the last one used may now go.
    void nextFrame() { ++frame_; }

    // The picture kept under `key`, now the one used last; null when none is.
    Picture* find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.end(), order_, it->second);
        it->second->frame = frame_;
        return &it->second->picture;
    }

    // Keeps `picture`, costing `bytes`, under `key` (replacing what was
    // there), then releases the pictures used longest ago while over the
    // budget, but none that this frame uses: the new one always stays, even
    // alone over the budget.
    Picture& keep(const std::string& key, Picture picture, std::size_t bytes) {
        erase(key);
        order_.push_back(Entry{key, std::move(picture), bytes, frame_});
        index_.emplace(key, std::prev(order_.end()));
        bytes_ += bytes;
        while (bytes_ > budget_ && order_.front().frame != frame_) erase(order_.front().key);
        return order_.back().picture;
    }

    // Releases every picture whose key `shown` does not accept.
    void keepOnly(const std::function<bool(const std::string& key)>& shown) {
        for (auto it = order_.begin(); it != order_.end();) {
            auto next = std::next(it);
            if (!shown(it->key)) erase(it->key);
            it = next;
        }
    }

    void clear() {
        while (!order_.empty()) erase(order_.front().key);
    }

    std::size_t bytes() const { return bytes_; }
    std::size_t size() const { return order_.size(); }

private:
    struct Entry {
        std::string key;
        Picture picture;
        std::size_t bytes = 0;
        unsigned long long frame = 0;  // the last frame that used it
    };

    void erase(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        auto entry = it->second;
        index_.erase(it);
        bytes_ -= entry->bytes;
        release_(entry->picture);
        order_.erase(entry);
    }

    Release release_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    unsigned long long frame_ = 0;
    std::list<Entry> order_;  // used longest ago first
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

// The art files that live objects under `root` show, as pictures and as
// masks. Particles are not counted: their small pictures are decoded again
// when next drawn.
std::unordered_set<std::string> shownArt(const Node& root);

// The scene purge: releases the renderers' pictures of art that no live
// object shows any more.
void releaseArtNotShown(Runtime& rt);

}  // namespace engine::detail
