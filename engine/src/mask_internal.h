#pragma once
// Masks: a greyscale picture placed in the masked object's parent space whose
// brightness is the object's opacity. Drawing and touches read it the same way:
// a masked object shows with that opacity and takes touches only where it is
// bright (at least half).

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime.h"

namespace engine::detail {

// The brightness of a mask picture, one byte a pixel, read from the file once.
struct MaskShape {
    int w = 0, h = 0;
    std::vector<std::uint8_t> level;  // 0 dark .. 255 bright; a transparent pixel is dark
};

// The mask's opacity, 0 to 1, at a point of its space. Outside the mask's
// rectangle it is 0; a mask picture that is missing or refused is bright all over.
float maskOpacity(const Node::Mask& m, float x, float y);

inline bool maskTakesTouch(const Node::Mask& m, float x, float y) { return maskOpacity(m, x, y) >= 0.5f; }

// The same for a row of `n` points (x + i * dx, y) of a space that `toMask`
// takes to the mask's space, multiplied into `opacity`: what a masked picture
// is made with, one row at a time.
void multiplyMaskRow(const Node::Mask& m, const Affine& toMask, float x, float y, float dx, int n, float* opacity);

// The shape of the mask's picture, loaded on first use; null without one.
const MaskShape* maskShape(const Node::Mask& m);

}  // namespace engine::detail
