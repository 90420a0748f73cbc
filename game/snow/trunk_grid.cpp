#include "game/snow/trunk_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "game/snow/block_simplification.h"

namespace game {
namespace {

// Upper limits that keep a hostile level file from asking for a huge allocation and keep every
// field integer coordinate far inside the clipping library's range.
constexpr std::int64_t kMaxBlocks = std::int64_t{1} << 20;
constexpr float kMaxBlockSize = 1.0e6f;

// trunc(q) toward zero, clamped in floating point first so no value reaches an undefined
// conversion; the clamp lies far outside any grid, so it never changes which blocks are reached.
int trunc_clamped(float q) {
    constexpr float limit = 1.0e9f;
    return static_cast<int>(std::clamp(q, -limit, limit));
}

ClipperLib::ClipType library_operation(ClipType type) {
    return type == ClipType::Sub ? ClipperLib::ctDifference : ClipperLib::ctUnion;
}

}  // namespace

TrunkGrid::TrunkGrid() : edgeMesh(std::make_shared<eng::Mesh>()) {}

eng::Result<void> TrunkGrid::Validate(float size, std::int32_t resX, std::int32_t resY, float d) {
    if (!std::isfinite(size) || size <= 0.0f || size > kMaxBlockSize)
        return eng::Error{"", "blockSize", "a finite block size above 0 and at most 1000000"};
    if (resX < 1) return eng::Error{"", "resolutionX", "at least 1 block column"};
    if (resY < 1) return eng::Error{"", "resolutionY", "at least 1 block row"};
    if (static_cast<std::int64_t>(resX) * resY > kMaxBlocks)
        return eng::Error{"", "resolutionX", "at most " + std::to_string(kMaxBlocks) + " blocks in all"};
    if (!std::isfinite(d)) return eng::Error{"", "depth", "a finite wall height"};
    return {};
}

void TrunkGrid::Initialize(float size, std::int32_t resX, std::int32_t resY, float d) {
    blockSize = size;
    resolutionX = resX;
    resolutionY = resY;
    depth = d;
    width = static_cast<float>(resX) * size;
    height = static_cast<float>(resY) * size;
    blockSizeScaled = static_cast<std::int64_t>(size * VectorEx::float2int64);

    blocks.clear();
    blocks.resize(static_cast<std::size_t>(resX) * static_cast<std::size_t>(resY));
    vertexBase_.assign(blocks.size() + 1, 0);
    indexBase_.assign(blocks.size() + 1, 0);
    for (std::int32_t x = 0; x < resX; ++x) {
        for (std::int32_t y = 0; y < resY; ++y) {
            UpdateBlockBounds(x, y);
            Block(x, y).UpdateSubEdgeMesh(PolygonSet{BlockSquare(x, y)}, depth);
        }
    }
    changedFrom_ = 0;
}

Polygon TrunkGrid::BlockSquare(std::int32_t x, std::int32_t y) const {
    const std::int64_t S = blockSizeScaled;
    return {IntPoint(x * S, (y + 1) * S), IntPoint(x * S, y * S), IntPoint((x + 1) * S, y * S),
            IntPoint((x + 1) * S, (y + 1) * S)};
}

void TrunkGrid::UpdateBlockBounds(std::int32_t x, std::int32_t y) const {
    const std::int64_t S = blockSizeScaled;
    const std::int64_t lx = x == 0 ? -1 : x;
    const std::int64_t ly = y == 0 ? -1 : y;
    const std::int64_t ux = x + 1 == resolutionX ? resolutionX + 1 : x + 1;
    const std::int64_t uy = y + 1 == resolutionY ? resolutionY + 1 : y + 1;
    BlockSimplification::currentLowerPoint = IntPoint(S * lx, S * ly);
    BlockSimplification::currentUpperPoint = IntPoint(S * ux, S * uy);
}

std::optional<BlockRange> TrunkGrid::BlockRangeOf(const ClipBounds& bounds, eng::Vec2 origin) const {
    const float bs = blockSize;
    const float qx0 = (bounds.lowerPoint.x - origin.x) / bs;
    const float qy0 = (bounds.lowerPoint.y - origin.y) / bs;
    const float qx1 = (bounds.upperPoint.x - origin.x) / bs;
    const float qy1 = (bounds.upperPoint.y - origin.y) / bs;
    if (std::isnan(qx0) || std::isnan(qy0) || std::isnan(qx1) || std::isnan(qy1)) return std::nullopt;
    BlockRange r;
    r.x0 = std::max(0, trunc_clamped(qx0));
    if (r.x0 > resolutionX - 1) return std::nullopt;
    r.y0 = std::max(0, trunc_clamped(qy0));
    if (r.y0 > resolutionY - 1) return std::nullopt;
    r.x1 = std::min(resolutionX - 1, trunc_clamped(qx1));
    if (r.x1 < 0) return std::nullopt;
    r.y1 = std::min(resolutionY - 1, trunc_clamped(qy1));
    if (r.y1 < 0) return std::nullopt;
    return r;
}

bool TrunkGrid::ExecuteClip(const IClip& clip, ClipType clipType, eng::Vec2 origin) {
    if (blocks.empty()) return false;
    const std::optional<BlockRange> range = BlockRangeOf(clip.GetBounds(), origin);
    if (!range) return false;

    const IntPoint originInt = VectorEx::ToVector2i(origin);
    const Polygon& shape = clip.GetVertices();
    clipPolygon_.resize(shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i)
        clipPolygon_[i] = IntPoint(shape[i].X - originInt.X, shape[i].Y - originInt.Y);

    const ClipperLib::ClipType operation = library_operation(clipType);
    const float bs = blockSize;
    for (int x = range->x0; x <= range->x1; ++x) {
        for (int y = range->y0; y <= range->y1; ++y) {
            const eng::Vec2 centre(origin.x + (static_cast<float>(x) + 0.5f) * bs,
                                   origin.y + (static_cast<float>(y) + 0.5f) * bs);
            if (!clip.CheckBlockOverlapping(centre, bs)) continue;
            DestructibleBlock& block = Block(x, y);
            PolygonSet result;
            {
                // The library's success flag is not used: the result holds whatever it produced.
                ClipperLib::Clipper clipper;
                clipper.AddPaths(block.polygons, ClipperLib::ptSubject, true);
                clipper.AddPath(clipPolygon_, ClipperLib::ptClip, true);
                clipper.Execute(operation, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            }
            if (clipType == ClipType::Add) {
                // A block never grows beyond its own square.
                ClipperLib::Clipper clipper;
                clipper.AddPaths(result, ClipperLib::ptSubject, true);
                clipper.AddPath(BlockSquare(x, y), ClipperLib::ptClip, true);
                clipper.Execute(ClipperLib::ctIntersection, result, ClipperLib::pftNonZero,
                                ClipperLib::pftNonZero);
            }
            UpdateBlockBounds(x, y);
            block.UpdateSubEdgeMesh(std::move(result), depth);
            MarkChanged(Index(x, y));
        }
    }
    return true;
}

void TrunkGrid::MarkChanged(std::size_t index) { changedFrom_ = std::min(changedFrom_, index); }

std::size_t TrunkGrid::VertexCount() const {
    std::size_t v = 0;
    for (const DestructibleBlock& b : blocks) v += b.subVertices.size();
    return v;
}

void TrunkGrid::UpdateEdgeMesh() {
    eng::Mesh& m = *edgeMesh;
    const std::size_t from = std::min(changedFrom_, blocks.size());
    // The arrays must still hold what the last merge wrote up to the first changed block.
    const bool keepHead = m.vertices.size() >= vertexBase_[from] && m.triangles.size() >= indexBase_[from];
    const std::size_t first = keepHead ? from : 0;

    for (std::size_t i = first; i < blocks.size(); ++i) {
        vertexBase_[i + 1] = vertexBase_[i] + blocks[i].subVertices.size();
        indexBase_[i + 1] = indexBase_[i] + blocks[i].subTriangles.size();
    }
    const std::size_t V = vertexBase_[blocks.size()];
    const std::size_t T = indexBase_[blocks.size()];
    m.vertices.resize(V);
    m.uv.resize(V);
    m.normals.resize(V);
    m.triangles.resize(T);
    for (std::size_t i = first; i < blocks.size(); ++i) {
        const DestructibleBlock& b = blocks[i];
        const std::size_t vb = vertexBase_[i];
        std::copy(b.subVertices.begin(), b.subVertices.end(), m.vertices.begin() + static_cast<std::ptrdiff_t>(vb));
        std::copy(b.subTexCoords.begin(), b.subTexCoords.end(), m.uv.begin() + static_cast<std::ptrdiff_t>(vb));
        std::copy(b.subNormals.begin(), b.subNormals.end(), m.normals.begin() + static_cast<std::ptrdiff_t>(vb));
        auto out = m.triangles.begin() + static_cast<std::ptrdiff_t>(indexBase_[i]);
        for (std::int32_t t : b.subTriangles) *out++ = static_cast<std::uint32_t>(t) + static_cast<std::uint32_t>(vb);
    }
    m.mark_changed();
    changedFrom_ = blocks.size();
}

}  // namespace game
