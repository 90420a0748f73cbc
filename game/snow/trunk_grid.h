#pragma once
// The snow field's blocks and their merged walls, without the scene: the snow field component
// owns one and adds the visuals, the channels and the face painting around it.
//
// Spaces: a clip-plane point p lies in field integer space at ToVector2i(p) - ToVector2i(origin),
// where origin is the field's clip-plane corner; block (x, y) owns the integer square
// [x*S, (x+1)*S] x [y*S, (y+1)*S] with S = blockSizeScaled, at index x + resolutionX * y. Wall
// vertices are in visual space: integer point (X, Y) at (X / 100000, Y / 100000, z), z from 0 at
// the snow surface to depth.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/result.h"
#include "engine/render/mesh.h"
#include "game/snow/clip_types.h"
#include "game/snow/destructible_block.h"

namespace game {

// Inclusive block index range a cut may touch.
struct BlockRange {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

class TrunkGrid {
public:
    TrunkGrid();

    float blockSize = 0.0f;
    std::int64_t blockSizeScaled = 0;  // trunc(blockSize * 100000)
    std::int32_t resolutionX = 0;
    std::int32_t resolutionY = 0;
    float depth = 0.0f;
    float width = 0.0f;   // resolutionX * blockSize
    float height = 0.0f;  // resolutionY * blockSize
    std::vector<DestructibleBlock> blocks;
    eng::MeshPtr edgeMesh;  // all block walls merged, in block order

    // The sizes a field may have: blockSize finite and positive, each resolution at least 1 and
    // the whole grid small enough to allocate and to keep integer coordinates in range.
    static eng::Result<void> Validate(float blockSize, std::int32_t resolutionX,
                                      std::int32_t resolutionY, float depth);

    // Fresh blocks, each its full square with its walls. Sizes must pass Validate.
    void Initialize(float blockSize, std::int32_t resolutionX, std::int32_t resolutionY, float depth);

    // The blocks a clip with these bounds may reach, or nothing when they lie wholly outside
    // the grid (or are not finite). Quotients truncate toward zero.
    std::optional<BlockRange> BlockRangeOf(const ClipBounds& bounds, eng::Vec2 origin) const;

    // Cuts every block in range that passes the clip's own overlap test. False when the bounds
    // lie outside the grid and nothing was touched; the walls are not merged here.
    bool ExecuteClip(const IClip& clip, ClipType clipType, eng::Vec2 origin);

    // Stores block (x, y)'s bounds in the outline simplifier; a block on the field's border gets
    // bounds one block wider on that side, so the field's outer edge is not a block edge.
    void UpdateBlockBounds(std::int32_t x, std::int32_t y) const;
    // The block's initial outline.
    Polygon BlockSquare(std::int32_t x, std::int32_t y) const;
    DestructibleBlock& Block(std::int32_t x, std::int32_t y) { return blocks[Index(x, y)]; }

    // Sum of the blocks' wall vertex counts: zero once no snow is left anywhere.
    std::size_t VertexCount() const;
    // Rewrites edgeMesh from the blocks. Blocks before the first one changed since the last merge
    // keep their place in the arrays, so only the tail is copied.
    void UpdateEdgeMesh();

private:
    std::size_t Index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(resolutionX) * static_cast<std::size_t>(y);
    }
    void MarkChanged(std::size_t index);

    Polygon clipPolygon_;                  // reused between cuts
    std::vector<std::size_t> vertexBase_;  // per block, from the last merge
    std::vector<std::size_t> indexBase_;
    std::size_t changedFrom_ = 0;  // lowest block index changed since the last merge
};

}  // namespace game
