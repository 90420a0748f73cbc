#pragma once
// Field of view that frames a box from a fixed camera pose.
#include "engine/core/math.h"

namespace eng {

// The smallest vertical field of view (degrees) at which every corner of `box` lies on a screen
// of `aspect` (width / height) seen from `position` with `rotation`, with `margin` (a fraction of
// the half-screen, >= 0) left free at the tightest edge. Corners at or behind the camera cannot
// be framed and are left out; with none in front, or an aspect that is not positive, returns
// `fallback`. The result is kept within [1, 170] degrees.
float fit_vertical_fov(Vec3 position, Quat rotation, const Bounds& box, float aspect, float margin,
                       float fallback);

// The same fit into the part of the screen between `top` and `bottom` (fractions of its
// height kept clear, each >= 0, together below 0.9) and between `left` and `right` (fractions
// of its width, likewise): the smallest vertical field of view at which the box fits that band,
// and the lens shift (half-screens) that centres the box in it. With nothing kept clear at the
// sides the box is centred across the screen as the camera looks, with no sideways shift.
struct FramedView {
    float field_of_view = 60.0f;
    float lens_shift_y = 0.0f;
    float lens_shift_x = 0.0f;
};
struct ClearEdges {
    float top = 0.0f, bottom = 0.0f, left = 0.0f, right = 0.0f;
};
FramedView fit_view(Vec3 position, Quat rotation, const Bounds& box, float aspect, float margin,
                    ClearEdges clear, float fallback);
inline FramedView fit_view(Vec3 position, Quat rotation, const Bounds& box, float aspect,
                           float margin, float top, float bottom, float fallback) {
    return fit_view(position, rotation, box, aspect, margin, ClearEdges{top, bottom, 0.0f, 0.0f},
                    fallback);
}

}  // namespace eng
