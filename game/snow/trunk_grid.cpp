/*
 * Keeps a field of square blocks, cuts or fills their polygons with a clip shape, and merges their
 * walls into one mesh. Initialize must come first; ExecuteClip then finds the blocks in reach,
 * runs the clipping library on them and lists them in changed_. UpdateEdgeMesh later copies the
 * listed blocks' walls into the mesh and empties the list, so several cuts can share one merge.
 * Block bounds pass through static points in BlockSimplification, which hold one block at a time.
 */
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
// With the largest block size and all blocks in one row, coordinates reach 1e6 * 100000 * 2^20,
// about 1.05e17, still below the 2^60 at which VectorEx clamps.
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

// The mesh object is created once and edited in place by the merges, so a holder of the pointer
// sees the new walls.
TrunkGrid::TrunkGrid() : edgeMesh(std::make_shared<eng::Mesh>()) {}

eng::Result<void> TrunkGrid::Validate(float size, std::int32_t resX, std::int32_t resY, float d) {
    if (!std::isfinite(size) || size <= 0.0f || size > kMaxBlockSize)
        return eng::Error{"", "blockSize", "a finite block size above 0 and at most 1000000"};
    if (resX < 1) return eng::Error{"", "resolutionX", "at least 1 block column"};
    if (resY < 1) return eng::Error{"", "resolutionY", "at least 1 block row"};
    // The product is taken in 64 bits: 65536 * 65536 would wrap to 0 in 32 bits and pass.
    if (static_cast<std::int64_t>(resX) * resY > kMaxBlocks)
        return eng::Error{"", "resolutionX",
                          "at most " + std::to_string(kMaxBlocks) + " blocks in all"};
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

    // Clearing before resizing replaces the old blocks instead of keeping them, which matches the
    // live counts restarting at zero below.
    blocks.clear();
    blocks.resize(static_cast<std::size_t>(resX) * static_cast<std::size_t>(resY));
    parts_.assign(blocks.size(), Part{});
    outlines_.assign(blocks.size(), Outline{});
    settled_.assign(blocks.size(), 0);
    // isChanged_ and changed_ are reset together; a flag left set would keep its block off the
    // list and out of the next merge.
    isChanged_.assign(blocks.size(), 0);
    changed_.clear();
    liveVertices_ = liveTriangles_ = 0;
    // Makes the next UpdateEdgeMesh rebuild the arrays from the new blocks, or clear them if there
    // are no walls; both paths also reset abandonedRoom_.
    laidOut_ = false;
    for (std::int32_t x = 0; x < resX; ++x) {
        for (std::int32_t y = 0; y < resY; ++y) {
            UpdateBlockBounds(x, y);
            SetWalls(Index(x, y), PolygonSet{BlockSquare(x, y)});
        }
    }
}

// Replaces a block's polygons and walls and keeps the live totals and the outline in step with
// them. The old counts must be subtracted before the rebuild overwrites them. Callers set the
// block's bounds first with UpdateBlockBounds.
void TrunkGrid::SetWalls(std::size_t index, PolygonSet&& polygons) {
    DestructibleBlock& b = blocks[index];
    liveVertices_ -= b.subVertices.size();
    liveTriangles_ -= b.subTriangles.size() / 3;
    b.UpdateSubEdgeMesh(std::move(polygons), depth);
    liveVertices_ += b.subVertices.size();
    liveTriangles_ += b.subTriangles.size() / 3;
    // Taken from the block's own polygons, because the argument has been moved from.
    outlines_[index] = OutlineOf(b.polygons);
    MarkChanged(index);
}

// The flag keeps a block from being listed twice when several cuts touch it before one merge,
// without searching the list.
void TrunkGrid::MarkChanged(std::size_t index) {
    if (!isChanged_[index]) {
        isChanged_[index] = 1;
        changed_.push_back(index);
    }
}

TrunkGrid::Outline TrunkGrid::OutlineOf(const Polygon& polygon) {
    Outline o;
    const std::size_t n = polygon.size();
    if (n == 0) return o;
    o.box = {polygon[0].X, polygon[0].Y, polygon[0].X, polygon[0].Y};
    for (std::size_t k = 0; k < n; ++k) {
        const IntPoint& p = polygon[k];
        o.box.left = std::min(o.box.left, p.X);
        o.box.right = std::max(o.box.right, p.X);
        o.box.top = std::min(o.box.top, p.Y);
        o.box.bottom = std::max(o.box.bottom, p.Y);
        // Every local minimum the library finds (a horizontal bottom included) lies at a point
        // no higher than either neighbour.
        const ClipperLib::cInt before = polygon[(k + n - 1) % n].Y, after = polygon[(k + 1) % n].Y;
        // This can count too many but not too few: a block's square has two points on its lowest
        // edge and counts 2 for one minimum. CutLeavesAsIs then errs towards running the cut.
        o.minima += p.Y <= before && p.Y <= after;
    }
    return o;
}

// Joins the boxes and sums the minima. Polygons without points are skipped, since their
// placeholder box would pull the result towards 0; if none has points, the result stays empty.
TrunkGrid::Outline TrunkGrid::OutlineOf(const PolygonSet& polygons) {
    Outline all;
    for (const Polygon& polygon : polygons) {
        const Outline o = OutlineOf(polygon);
        if (o.empty()) continue;
        if (all.empty()) {
            all.box = o.box;
        } else {
            all.box.left = std::min(all.box.left, o.box.left);
            all.box.top = std::min(all.box.top, o.box.top);
            all.box.right = std::max(all.box.right, o.box.right);
            all.box.bottom = std::max(all.box.bottom, o.box.bottom);
        }
        all.minima += o.minima;
    }
    return all;
}

namespace {
constexpr int kInsertionSortedMinima = 16;

// Strict comparisons: boxes that share an edge, such as right 10 and left 10, are not apart, so
// touching shapes still go through the library.
bool Apart(const ClipperLib::IntRect& a, const ClipperLib::IntRect& b) {
    return a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
}
}  // namespace

bool TrunkGrid::CutLeavesAsIs(std::size_t index, const Outline& clip) const {
    if (blocks[index].polygons.empty()) return true;
    const Outline& own = outlines_[index];
    // An empty clip is ruled out separately because its box, left 0 and right -1, would count as
    // apart from a block's box.
    return settled_[index] && !clip.empty() && Apart(own.box, clip.box) &&
           own.minima + clip.minima <= kInsertionSortedMinima;
}

// Neighbours compute a shared edge from the same integer product, so no gap or overlap can arise.
// With S = 50000, block (2, 1) spans x 100000 to 150000 and y 50000 to 100000, counter-clockwise
// from its upper left corner.
Polygon TrunkGrid::BlockSquare(std::int32_t x, std::int32_t y) const {
    const std::int64_t S = blockSizeScaled;
    return {IntPoint(x * S, (y + 1) * S), IntPoint(x * S, y * S), IntPoint((x + 1) * S, y * S),
            IntPoint((x + 1) * S, (y + 1) * S)};
}

// With 4 columns and S = 50000, column 0 gets x from -50000 to 50000 and column 3 from 150000 to
// 250000. Although const, this overwrites static state, so it is called again for each block just
// before that block's walls are built.
void TrunkGrid::UpdateBlockBounds(std::int32_t x, std::int32_t y) const {
    const std::int64_t S = blockSizeScaled;
    const std::int64_t lx = x == 0 ? -1 : x;
    const std::int64_t ly = y == 0 ? -1 : y;
    const std::int64_t ux = x + 1 == resolutionX ? resolutionX + 1 : x + 1;
    const std::int64_t uy = y + 1 == resolutionY ? resolutionY + 1 : y + 1;
    BlockSimplification::currentLowerPoint = IntPoint(S * lx, S * ly);
    BlockSimplification::currentUpperPoint = IntPoint(S * ux, S * uy);
}

std::optional<BlockRange> TrunkGrid::BlockRangeOf(const ClipBounds& bounds,
                                                  eng::Vec2 origin) const {
    const float bs = blockSize;
    const float qx0 = (bounds.lowerPoint.x - origin.x) / bs;
    const float qy0 = (bounds.lowerPoint.y - origin.y) / bs;
    const float qx1 = (bounds.upperPoint.x - origin.x) / bs;
    const float qy1 = (bounds.upperPoint.y - origin.y) / bs;
    // Must come before trunc_clamped: clamp hands NaN on, and converting NaN to int is undefined.
    // Infinite quotients need no test, as they clamp to 1e9.
    if (std::isnan(qx0) || std::isnan(qy0) || std::isnan(qx1) || std::isnan(qy1))
        return std::nullopt;
    BlockRange r;
    // With blockSize 0.5 and origin 0, bounds from 0.6 to 1.2 give quotients 1.2 and 2.4, hence
    // columns 1 to 2.
    r.x0 = std::max(0, trunc_clamped(qx0));
    if (r.x0 > resolutionX - 1) return std::nullopt;
    r.y0 = std::max(0, trunc_clamped(qy0));
    if (r.y0 > resolutionY - 1) return std::nullopt;
    // An upper quotient of -0.4 truncates to 0, so a clip ending just short of the field still has
    // column 0 in range; -1.2 gives -1 and no range.
    r.x1 = std::min(resolutionX - 1, trunc_clamped(qx1));
    if (r.x1 < 0) return std::nullopt;
    r.y1 = std::min(resolutionY - 1, trunc_clamped(qy1));
    if (r.y1 < 0) return std::nullopt;
    return r;
}

// True means that the bounds reached the grid, not that snow changed: each block may still fail
// the overlap test or come out as it was.
bool TrunkGrid::ExecuteClip(const IClip& clip, ClipType clipType, eng::Vec2 origin) {
    if (blocks.empty()) return false;
    const std::optional<BlockRange> range = BlockRangeOf(clip.GetBounds(), origin);
    if (!range) return false;

    // The origin is converted first and then subtracted in integers, as in HasSnowAt, so both
    // place a point on the same field coordinate.
    const IntPoint originInt = VectorEx::ToVector2i(origin);
    const Polygon& shape = clip.GetVertices();
    clipPolygon_.resize(shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i)
        clipPolygon_[i] = IntPoint(shape[i].X - originInt.X, shape[i].Y - originInt.Y);

    const ClipperLib::ClipType operation = library_operation(clipType);
    const Outline clipOutline = OutlineOf(clipPolygon_);
    const float bs = blockSize;
    for (int x = range->x0; x <= range->x1; ++x) {
        for (int y = range->y0; y <= range->y1; ++y) {
            // The centre stays in clip-plane units with the origin included, since the clip tests
            // against its own unshifted position.
            const eng::Vec2 centre(origin.x + (static_cast<float>(x) + 0.5f) * bs,
                                   origin.y + (static_cast<float>(y) + 0.5f) * bs);
            if (!clip.CheckBlockOverlapping(centre, bs)) continue;
            const std::size_t index = Index(x, y);
            const DestructibleBlock& block = blocks[index];
            if (clipType == ClipType::Sub && CutLeavesAsIs(index, clipOutline)) {
                // What cutting would leave, written again as the cut would have.
                UpdateBlockBounds(x, y);
                // Listed even though its polygons stay the same, so the skipped cut leads to the
                // same mesh write as a full one.
                MarkChanged(index);
                continue;
            }
            PolygonSet result;
            {
                // The library's success flag is not used: the result holds whatever it produced.
                // One engine serves every block: cleared, it keeps its buffers' capacity.
                ClipperLib::Clipper& clipper = clipper_.engine;
                clipper.Clear();
                clipper.AddPaths(block.polygons, ClipperLib::ptSubject, true);
                clipper.AddPath(clipPolygon_, ClipperLib::ptClip, true);
                clipper.Execute(operation, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
                clipper.Clear();
            }
            // A union can spill over the block's edge, and the neighbour would then hold the same
            // snow too. The result can be both input and output here because the library copies
            // the points when the paths are added.
            if (clipType == ClipType::Add) {
                // A block never grows beyond its own square.
                ClipperLib::Clipper clipper;
                clipper.AddPaths(result, ClipperLib::ptSubject, true);
                clipper.AddPath(BlockSquare(x, y), ClipperLib::ptClip, true);
                clipper.Execute(ClipperLib::ctIntersection, result, ClipperLib::pftNonZero,
                                ClipperLib::pftNonZero);
            }
            // A removal by a clip apart from the polygons that gave them back unchanged shows
            // the library keeps them as they are (see CutLeavesAsIs).
            const bool unchanged = result == block.polygons;
            // The comparison above is exact, down to the order and starting point of each polygon.
            // Any cut or fill that runs without meeting these conditions resets the flag, so it
            // vouches only for the polygons the block has now.
            const bool settled =
                unchanged && clipType == ClipType::Sub && !block.polygons.empty() &&
                Apart(outlines_[index].box, clipOutline.box) &&
                outlines_[index].minima + clipOutline.minima <= kInsertionSortedMinima;
            UpdateBlockBounds(x, y);
            if (unchanged)
                MarkChanged(index);  // its walls are the ones it has: written again as they are
            else
                SetWalls(index, std::move(result));
            settled_[index] = settled;
        }
    }
    return true;
}

namespace {
// Room for a block's walls: what they need now and half as much again, so that the next few cuts
// through the block fit where it is.
std::size_t RoomFor(std::size_t used) {
    // Rounds up to a multiple of 4: 10 gives (10 + 5 + 3) / 4 * 4 = 16, and 1 gives 4. A block
    // without walls gets no room.
    return used == 0 ? 0 : (used + used / 2 + 3) / 4 * 4;
}
}  // namespace

// Chooses between clearing the mesh, laying it out afresh and rewriting only the changed blocks.
// The last needs valid stretches in parts_, hence the laidOut_ test.
void TrunkGrid::UpdateEdgeMesh() {
    eng::Mesh& m = *edgeMesh;
    if (changed_.empty() && laidOut_) return;
    if (liveVertices_ == 0) {
        // No snow left: no walls at all.
        if (!m.vertices.empty() || !m.triangles.empty() || !laidOut_) m.clear();
        // Every block now has zero room, so snow added later outgrows it and goes through
        // MoveToEnd.
        parts_.assign(blocks.size(), Part{});
        abandonedRoom_ = 0;
        // The 4096 floor in the next test spares small fields frequent rebuilds: with 3000 live
        // vertices, more than 4096 must be abandoned, with 10000 more than 10000.
        laidOut_ = true;
    } else if (!laidOut_ || abandonedRoom_ > std::max<std::size_t>(liveVertices_, 4096)) {
        LayOutAfresh();
        m.mark_changed();
    } else {
        for (std::size_t i : changed_) {
            const Part& p = parts_[i];
            // Too little room of either kind moves both stretches. The move must precede
            // WriteBlock, which copies without checking room.
            if (blocks[i].subVertices.size() > p.vertexRoom ||
                blocks[i].subTriangles.size() / 3 > p.triangleRoom)
                MoveToEnd(i);
            WriteBlock(i);
        }
        m.mark_changed();
    }
    for (std::size_t i : changed_) isChanged_[i] = 0;
    changed_.clear();
}

// Works in two passes, because the arrays need their full size before any block can be written.
// The first hands out consecutive stretches, the second fills them.
void TrunkGrid::LayOutAfresh() {
    eng::Mesh& m = *edgeMesh;
    std::size_t v = 0, t = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Part& p = parts_[i];
        p = Part{};
        p.vertexStart = v;
        p.vertexRoom = RoomFor(blocks[i].subVertices.size());
        p.triangleStart = t;
        p.triangleRoom = RoomFor(blocks[i].subTriangles.size() / 3);
        v += p.vertexRoom;
        t += p.triangleRoom;
    }
    m.vertices.assign(v, eng::Vec3(0.0f));
    m.uv.assign(v, eng::Vec2(0.0f));
    m.normals.assign(v, eng::Vec3(0.0f));
    m.triangles.resize(t * 3);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Part& p = parts_[i];
        const auto placeholder = static_cast<std::uint32_t>(p.vertexStart);
        // The resize above keeps old indices, so each stretch is filled with its own first vertex
        // before the real triangles go in.
        std::fill_n(m.triangles.begin() + static_cast<std::ptrdiff_t>(p.triangleStart * 3),
                    p.triangleRoom * 3, placeholder);
        WriteBlock(i);
    }
    abandonedRoom_ = 0;
    laidOut_ = true;
}

void TrunkGrid::MoveToEnd(std::size_t index) {
    eng::Mesh& m = *edgeMesh;
    Part& p = parts_[index];
    // The old stretch keeps nothing: zero vertices and placeholders.
    std::fill_n(m.vertices.begin() + static_cast<std::ptrdiff_t>(p.vertexStart), p.vertexUsed,
                eng::Vec3(0.0f));
    std::fill_n(m.triangles.begin() + static_cast<std::ptrdiff_t>(p.triangleStart * 3),
                p.triangleUsed * 3, static_cast<std::uint32_t>(p.vertexStart));
    // Read before the part is reset below, which forgets the old stretch; its room is not reused
    // until the next fresh layout.
    abandonedRoom_ += p.vertexRoom;
    const DestructibleBlock& b = blocks[index];
    p = Part{};
    p.vertexStart = m.vertices.size();
    p.vertexRoom = RoomFor(b.subVertices.size());
    p.triangleStart = m.triangles.size() / 3;
    p.triangleRoom = RoomFor(b.subTriangles.size() / 3);
    m.vertices.resize(p.vertexStart + p.vertexRoom, eng::Vec3(0.0f));
    // The three vertex arrays must stay equally long, as one start index serves them all.
    m.uv.resize(m.vertices.size(), eng::Vec2(0.0f));
    m.normals.resize(m.vertices.size(), eng::Vec3(0.0f));
    m.triangles.resize((p.triangleStart + p.triangleRoom) * 3,
                       static_cast<std::uint32_t>(p.vertexStart));
}

// Writes the block's walls into its stretch and clears what its previous walls used beyond them.
void TrunkGrid::WriteBlock(std::size_t index) {
    eng::Mesh& m = *edgeMesh;
    Part& p = parts_[index];
    const DestructibleBlock& b = blocks[index];
    const std::size_t nv = b.subVertices.size(), nt = b.subTriangles.size() / 3;
    const auto vb = static_cast<std::ptrdiff_t>(p.vertexStart);
    std::copy(b.subVertices.begin(), b.subVertices.end(), m.vertices.begin() + vb);
    std::copy(b.subTexCoords.begin(), b.subTexCoords.end(), m.uv.begin() + vb);
    std::copy(b.subNormals.begin(), b.subNormals.end(), m.normals.begin() + vb);
    // Only the tail of the previous walls needs clearing: going from 10 vertices to 6 zeroes 4,
    // and room beyond the old use is already zero.
    if (p.vertexUsed > nv) {
        const auto from = vb + static_cast<std::ptrdiff_t>(nv);
        const std::size_t n = p.vertexUsed - nv;
        std::fill_n(m.vertices.begin() + from, n, eng::Vec3(0.0f));
        std::fill_n(m.uv.begin() + from, n, eng::Vec2(0.0f));
        std::fill_n(m.normals.begin() + from, n, eng::Vec3(0.0f));
    }
    auto out = m.triangles.begin() + static_cast<std::ptrdiff_t>(p.triangleStart * 3);
    // A block's indices count from its own first vertex: with a stretch starting at 24, the
    // triangle 0, 1, 2 becomes 24, 25, 26.
    const auto base = static_cast<std::uint32_t>(p.vertexStart);
    for (std::size_t k = 0; k < nt * 3; ++k)
        *out++ = static_cast<std::uint32_t>(b.subTriangles[k]) + base;
    // out now stands just past the last index written, so this turns the leftover old triangles
    // into placeholders.
    if (p.triangleUsed > nt) std::fill_n(out, (p.triangleUsed - nt) * 3, base);
    p.vertexUsed = nv;
    p.triangleUsed = nt;
}

bool TrunkGrid::HasSnowAt(eng::Vec2 p, eng::Vec2 origin) const {
    if (blocks.empty() || !(blockSize > 0.0f)) return false;
    const eng::Vec2 local = (p - origin) / blockSize;
    // Negated so that NaN coordinates fail as well. Past this test both values are at least 0, and
    // truncation gives the block index.
    if (!(local.x >= 0.0f && local.y >= 0.0f && local.x < static_cast<float>(resolutionX) &&
          local.y < static_cast<float>(resolutionY)))
        return false;
    const std::size_t i =
        Index(static_cast<std::int32_t>(local.x), static_cast<std::int32_t>(local.y));
    const IntPoint o = VectorEx::ToVector2i(origin), q = VectorEx::ToVector2i(p);
    const IntPoint at(q.X - o.X, q.Y - o.Y);
    int winding = 0;
    // Outer outlines add 1 and holes subtract 1, so a point inside a hole sums to 0.
    // PointInPolygon returns -1 on an edge, which counts as inside.
    for (const Polygon& poly : blocks[i].polygons)
        if (ClipperLib::PointInPolygon(at, poly) != 0)
            winding += ClipperLib::Orientation(poly) ? 1 : -1;
    return winding != 0;
}

}  // namespace game
