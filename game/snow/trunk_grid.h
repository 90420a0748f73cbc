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

#include "engine/core/mesh.h"
#include "engine/core/result.h"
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
    // Every block's walls in one mesh. Each block owns a fixed stretch of the arrays with room
    // to grow, so a cut rewrites only the blocks it touched: unused room holds zero vertices and
    // placeholder triangles (three times one index), which draw nothing and which the navigation
    // build ignores. A block outgrowing its stretch moves to the end; when the moved-out room
    // outweighs the walls, everything is laid out afresh. No snow left: an empty mesh.
    eng::MeshPtr edgeMesh;

    // The sizes a field may have: blockSize finite and positive, each resolution at least 1 and
    // the whole grid small enough to allocate and to keep integer coordinates in range.
    static eng::Result<void> Validate(float blockSize, std::int32_t resolutionX,
                                      std::int32_t resolutionY, float depth);

    // Fresh blocks, each its full square with its walls. Sizes must pass Validate.
    void Initialize(float blockSize, std::int32_t resolutionX, std::int32_t resolutionY,
                    float depth);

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

    // Whether snow is left at the clip-plane point p (non-zero fill over its block's polygons);
    // false outside the grid.
    bool HasSnowAt(eng::Vec2 p, eng::Vec2 origin) const;

    // Sum of the blocks' wall vertex counts (kept as blocks change): zero once no snow is left.
    std::size_t VertexCount() const { return liveVertices_; }
    // Writes the walls of the blocks changed since the last merge into edgeMesh.
    void UpdateEdgeMesh();

  private:
    std::size_t Index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(x) +
               static_cast<std::size_t>(resolutionX) * static_cast<std::size_t>(y);
    }
    // Where a block's walls live in edgeMesh (vertices; triangles counted as triangles).
    struct Part {
        std::size_t vertexStart = 0, vertexRoom = 0, vertexUsed = 0;
        std::size_t triangleStart = 0, triangleRoom = 0, triangleUsed = 0;
    };
    void SetWalls(std::size_t index, PolygonSet&& polygons);
    void MarkChanged(std::size_t index);
    // Whether cutting the block with a clip of this outline (its box and local minima counted
    // by Outline) may be left out: a removal that leaves the block's polygons exactly as they
    // are. True for a block without snow; and for a block whose polygons came unchanged out of
    // the library's difference with a clip apart from them, when this clip too lies apart from
    // its polygons' box. Such a clip never meets the sweep's active edges between the block's
    // own, adds no output and leaves the order of the block's local minima as it is (the
    // library sorts up to 16 by insertion, which keeps equal ones in order), so the library
    // would return the polygons as the earlier cut did.
    struct Outline {
        ClipperLib::IntRect box{0, 0, -1, -1};  // left, top (least y), right, bottom
        int minima = 0;                         // at least the library's local minima
        bool empty() const { return box.right < box.left; }
    };
    static Outline OutlineOf(const PolygonSet& polygons);
    static Outline OutlineOf(const Polygon& polygon);
    bool CutLeavesAsIs(std::size_t index, const Outline& clip) const;
    void LayOutAfresh();
    void WriteBlock(std::size_t index);
    void MoveToEnd(std::size_t index);

    Polygon clipPolygon_;  // reused between cuts
    // The clipping engine reused between blocks; a copied grid starts with its own.
    struct ClipperScratch {
        ClipperLib::Clipper engine;
        ClipperScratch() = default;
        ClipperScratch(const ClipperScratch&) {}
        ClipperScratch& operator=(const ClipperScratch&) { return *this; }
    };
    ClipperScratch clipper_;
    std::vector<Part> parts_;
    std::vector<Outline> outlines_;     // per block, of its polygons
    std::vector<char> settled_;         // per block: see CutLeavesAsIs
    std::vector<std::size_t> changed_;  // blocks changed since the last merge, each once
    std::vector<char> isChanged_;
    std::size_t liveVertices_ = 0;
    std::size_t liveTriangles_ = 0;
    std::size_t abandonedRoom_ = 0;  // vertex room left behind by blocks that moved to the end
    bool laidOut_ = false;
};

}  // namespace game
