#pragma once
// The base of every component that puts something on screen (meshes, lines, particles, the
// interface's overlay). Each frame the SceneRenderer asks every enabled renderer on an active
// object to submit its items into the frame's DrawListBuilder; nothing is kept between frames,
// so a destroyed or disabled renderer leaves the next frame's list by itself.
#include "engine/scene/component.h"

namespace eng {

class DrawListBuilder;

class RendererComponent : public Component {
  public:
    bool cast_shadows = true;     // a soft blob under it on the ground (opaque meshes only)
    bool receive_shadows = true;  // kept for the material helpers; blobs land on every surface
    virtual void submit(DrawListBuilder& out) = 0;
};

}  // namespace eng
