#pragma once
// Easing curves: each maps linear progress t in [0, 1] to eased progress, 0 at 0 and 1 at 1.
namespace eng {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
};

// The curve a tween gets when none is asked for. Out-quad: quick start, gentle landing.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped into [0, 1] first.
float apply_ease(Ease ease, float t);

}  // namespace eng
