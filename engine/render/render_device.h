#pragma once
// The drawing device behind the SceneRenderer: it draws a frame's DrawList. The GL backend
// (platform/sdl_gl) implements it for the window; NullDevice stands in for headless runs and
// tests, where the list is built and inspected but nothing is drawn.
#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"

namespace eng {

struct RenderStats {
    std::uint64_t frames = 0;
    std::uint64_t draw_calls = 0;       // in the last frame
    std::uint64_t mesh_uploads = 0;     // since creation
    std::uint64_t texture_uploads = 0;  // since creation
};

class RenderDevice {
  public:
    virtual ~RenderDevice() = default;
    // Draws the list over the whole viewport it names. Must not keep references into it.
    virtual void draw(const DrawList& list) = 0;
    virtual const RenderStats& stats() const = 0;
};

// Counts what it would draw (one call per item) and keeps the depth comparison each call of the
// last frame would have set, as the GL device sets it.
class NullDevice final : public RenderDevice {
  public:
    void draw(const DrawList& list) override {
        ++stats_.frames;
        stats_.draw_calls = list.items.size();
        depth_tests_.clear();  // keeps the storage
        for (const DrawItem& item : list.items) depth_tests_.push_back(depth_test(item));
    }
    const RenderStats& stats() const override { return stats_; }
    // One entry per draw call of the last frame, in drawing order.
    const std::vector<CompareFunction>& depth_tests() const { return depth_tests_; }

  private:
    RenderStats stats_;
    std::vector<CompareFunction> depth_tests_;
};

}  // namespace eng
