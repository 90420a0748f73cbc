#pragma once
// The two sides of a cut: a clip shape (IClip) and a snow field that can be cut (IDestructible).
// Everything here is in the clip plane: a ground point (x, y, z) is the clip-plane point
// (x, z + 10.3), in world units.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/mesh.h"
#include "game/snow/vector_ex.h"

namespace game {

enum class ClipType : std::int32_t { Add = 0, Sub = 1 };  // put snow back / remove snow

enum class ClipPhase : std::int32_t { Stop = 0, Begin = 1, Moving = 2 };

// An axis-aligned box in the clip plane.
struct ClipBounds {
    eng::Vec2 lowerPoint{0.0f};
    eng::Vec2 upperPoint{0.0f};

    // Kept for the interface; the field narrows blocks by range and by the shape's own test.
    bool Overlap(const ClipBounds& /*other*/) const { return true; }
};

class IClip {
  public:
    virtual ~IClip() = default;
    virtual ClipBounds GetBounds() const = 0;
    // The clip polygon in integer points (clip plane x 100000); may be empty.
    virtual const Polygon& GetVertices() const = 0;
    // The brush painted into the snow's face, in clip-plane coordinates; may be null.
    virtual eng::MeshPtr GetMesh() const = 0;
    // May the shape touch the square block of edge size centred at p?
    virtual bool CheckBlockOverlapping(eng::Vec2 p, float size) const = 0;
    // Applies the shape to every snow field.
    virtual void Clip() = 0;
};

class IDestructible {
  public:
    virtual ~IDestructible() = default;
    virtual float blockBounds() const = 0;
    virtual void ExecuteClip(IClip& clip, ClipType clipType) = 0;
};

}  // namespace game
