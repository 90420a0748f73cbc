// Robot cuts (the 10-point circle of the first frame, then a 12-point capsule every frame of a
// slide across the park) through the terrain manager into a level-sized snow field, against the
// polygon clipping calls those cuts make, replayed raw on the polygons each cut met, measured side
// by side in alternating rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "benchmarks/support/figure.h"
#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene.h"
#include "engine/shared/asset.h"
#include "engine/world/world.h"
#include "game/snow/clip_shape.h"
#include "game/snow/destructible_terrain_manager.h"
#include "game/snow/destructible_trunk.h"
#include "game/snow/face_brush.h"
#include "game/snow/snow_field_layout.h"

namespace {

using namespace game;

// The robot's shape with the level's cut diameter, fed by hand.
class RobotShape : public ClipShape {
  public:
    float radius() const override { return 1.2f; }
    eng::Vec2 CutPoint() const override { return {0.0f, 0.0f}; }
};

// One library call sequence of the cut: a fresh clipping engine per block.
struct RawClip {
    PolygonSet subject;
    Polygon clip;
};

// The clipping calls a Sub cut of `shape` makes on `trunk` as it stands.
std::vector<RawClip> RecordCalls(const DestructibleTrunk& trunk, const IClip& shape) {
    std::vector<RawClip> calls;
    const eng::Vec2 origin = trunk.Origin();
    const auto range = trunk.grid.BlockRangeOf(shape.GetBounds(), origin);
    if (!range) return calls;
    const IntPoint o = VectorEx::ToVector2i(origin);
    Polygon clip;
    for (const IntPoint& p : shape.GetVertices()) clip.emplace_back(p.X - o.X, p.Y - o.Y);
    const float bs = trunk.grid.blockSize;
    for (int x = range->x0; x <= range->x1; ++x)
        for (int y = range->y0; y <= range->y1; ++y) {
            const eng::Vec2 c(origin.x + (x + 0.5f) * bs, origin.y + (y + 0.5f) * bs);
            if (!shape.CheckBlockOverlapping(c, bs)) continue;
            const auto& blocks = trunk.grid.blocks;
            calls.push_back({blocks[x + trunk.grid.resolutionX * y].polygons, clip});
        }
    return calls;
}

void Replay(const std::vector<RawClip>& calls) {
    for (const RawClip& call : calls) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(call.subject, ClipperLib::ptSubject, true);
        clipper.AddPath(call.clip, ClipperLib::ptClip, true);
        PolygonSet result;
        clipper.Execute(ClipperLib::ctDifference, result, ClipperLib::pftNonZero,
                        ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(result.data());
    }
}

struct Field {
    // The level's car park: 15 x 20 blocks of 2 over a 30 x 40 ground rectangle; `scale` times as
    // many blocks each way for a larger field around the same corner.
    explicit Field(int scale = 1) {
        world.services().set<eng::Graphics>(&graphics);
        const SnowFieldRect rect{{-15.0f, -20.0f}, 0.0f, 2.0f, 15 * scale, 20 * scale, 1.0f};
        const SnowFieldPlacement place = PlaceSnowField(rect);
        eng::ObjectTemplate t{"Snow", [&](eng::GameObject& root) {
                                  root.transform().set_position(place.trunkPosition);
                                  eng::GameObject& parents = world.scene().create("Visuals");
                                  parents.transform().set_position(place.meshParentsPosition);
                                  parents.transform().set_rotation(place.meshParentsRotation);
                                  auto& f = root.add_component<DestructibleTrunk>();
                                  f.blockSize = rect.blockSize;
                                  f.resolutionX = rect.resolutionX;
                                  f.resolutionY = rect.resolutionY;
                                  f.meshParents = &parents.transform();
                                  f.allowEngrave = &allow;
                                  f.OnLoamCleared = &cleared;
                                  f.OnStartGameplay = &start;
                                  trunk = &f;
                              }};
        world.scene().instantiate(t);
        start.raise();
    }
    ~Field() { world.scene().destroy_all(); }

    eng::World world;
    eng::Graphics graphics;
    eng::Variable<bool> allow{"allowEngrave", true};
    eng::Channel<> cleared{"OnLoamCleared"};
    eng::Channel<> start{"OnStartGameplay"};
    DestructibleTrunk* trunk = nullptr;
};

// A robot sliding across the park: the circle of its first frame, then one capsule per frame.
struct Slide {
    std::vector<eng::Vec2> points;
    static Slide Across() {
        Slide s;
        const eng::Vec3 from(-9.3f, 0.0f, -14.1f), to(8.7f, 0.0f, 13.9f);
        constexpr int kFrames = 80;  // about 0.4 units a frame: a full-power throw at 60 fps
        for (int i = 0; i <= kFrames; ++i)
            s.points.push_back(ToClipPlane(from + (to - from) * (static_cast<float>(i) / kFrames)));
        return s;
    }
};

}  // namespace

int main() {
    eng::log::Capture quiet;  // the field has no face renderer until the last figure, and says so
    Field field;
    DestructibleTrunk& trunk = *field.trunk;
    const Slide slide = Slide::Across();
    RobotShape shape;

    // Shapes cut i of the slide: the circle at its first point, else the capsule from the point
    // before.
    auto build = [&](std::size_t i) {
        if (i == 0) {
            shape.clipPhase = ClipPhase::Begin;
            shape.currentTouchPoint = slide.points[0];
            shape.Build(slide.points[0]);
        } else {
            shape.clipPhase = ClipPhase::Moving;
            shape.previousTouchPoint = slide.points[i - 1];
            shape.currentTouchPoint = slide.points[i];
            shape.Build(slide.points[i - 1], slide.points[i]);
        }
    };
    auto cut = [&](std::size_t i) {
        build(i);
        shape.Clip();
    };
    auto reset = [&] {
        trunk.grid.Initialize(trunk.blockSize, trunk.resolutionX, trunk.resolutionY, trunk.depth);
        trunk.UpdateEdgeMesh();
    };

    // The library calls each cut makes, recorded on the polygons that cut meets.
    std::vector<RawClip> calls;
    reset();
    for (std::size_t i = 0; i < slide.points.size(); ++i) {
        build(i);
        for (RawClip& c : RecordCalls(trunk, shape)) calls.push_back(std::move(c));
        shape.Clip();
    }

    // Rounds alternate the two sides so drift in the machine's speed affects both alike; the
    // field is rebuilt between rounds, outside the timing.
    using clock = std::chrono::steady_clock;
    std::vector<double> ours, lib;
    const auto until = clock::now() + std::chrono::milliseconds(600);
    while (ours.size() < 15 || clock::now() < until) {
        reset();
        auto t0 = clock::now();
        for (std::size_t i = 0; i < slide.points.size(); ++i) cut(i);
        auto t1 = clock::now();
        Replay(calls);
        auto t2 = clock::now();
        ours.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        lib.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
        if (ours.size() > 2000) break;
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double n = static_cast<double>(slide.points.size());
    std::printf("# %zu cuts, %zu block clips\n", slide.points.size(), calls.size());
    bench::figure("snow_cut_vs_raw_clip", median(ours) / median(lib), "x");
    bench::figure("snow_cut_us", median(ours) / n / 1000.0, "us");
    bench::figure("snow_raw_clip_us", median(lib) / n / 1000.0, "us");

    // The same slide on a field of 16 times the area: a cut costs what it touches, not the field.
    {
        Field big(4);
        DestructibleTrunk& large = *big.trunk;
        auto slide_on = [&](DestructibleTrunk& t) {
            t.grid.Initialize(t.blockSize, t.resolutionX, t.resolutionY, t.depth);
            t.UpdateEdgeMesh();
            auto t0 = clock::now();
            for (std::size_t i = 0; i < slide.points.size(); ++i) {
                build(i);
                t.ExecuteClip(shape, ClipType::Sub);
            }
            return std::chrono::duration<double, std::nano>(clock::now() - t0).count();
        };
        std::vector<double> base, grown;
        const auto end = clock::now() + std::chrono::milliseconds(600);
        while (base.size() < 15 || clock::now() < end) {
            base.push_back(slide_on(trunk));
            grown.push_back(slide_on(large));
            if (base.size() > 2000) break;
        }
        bench::figure("snow_cut_growth_16x", median(grown) / median(base), "x");
    }
    field.world.make_current();  // the shape's Clip() reaches the current world's fields

    // For scale: the same cuts with the face painted into a 1024 x 1024 render target.
    eng::GameObject& painter = field.world.scene().create("FaceRenderer");
    auto& face = painter.add_component<DestructibleTrunkFaceRenderer>();
    face.renderTexture = std::make_shared<eng::RenderTarget>(1024, 1024);
    face.brushMaterial = CreateFaceBrushMaterial();
    trunk.renderer = &face;
    reset();
    const auto p0 = clock::now();
    for (std::size_t i = 0; i < slide.points.size(); ++i) cut(i);
    const double painted = std::chrono::duration<double, std::nano>(clock::now() - p0).count();
    bench::figure("snow_cut_with_face_us", painted / n / 1000.0, "us");
    return 0;
}
