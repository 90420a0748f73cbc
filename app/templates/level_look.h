#pragma once
// How a level looks: the shared materials of everything on screen and the meshes the level
// template gives its objects. Materials are made once by the main scene and shared by every
// level; renderers that change a material (the aim, the bays, the dots) draw with their own copy.
#include <memory>

#include "app/templates/level_data.h"
#include "engine/core/mesh.h"
#include "engine/render/material.h"
#include "engine/scene/object_template.h"

namespace plow {

struct LevelLook {
    eng::MaterialPtr ground, surroundings, car, robot, booth, obstacle, battery, glow;
    eng::MaterialPtr snowFace, snowCover, snowWall, slot, slotHint, bayOutline, aim, dot, spray,
        smoke, sparkle;
    // One dot of the slide preview (a MeshRenderer with the dot material).
    std::shared_ptr<eng::ObjectTemplate> dotTemplate;
};

LevelLook MakeLevelLook();

// Meshes in their object's own space (y up, +z forward).
// The asphalt, its markings and kerbs, and the boundary walls around it (one draw).
eng::MeshPtr GroundVisualMesh(const LevelData& level, float wallThickness);
eng::MeshPtr SurroundingsMesh(const LevelData& level);
eng::MeshPtr CarMesh(int colorIndex);
eng::MeshPtr ShovelbotMesh();
eng::MeshPtr SnowplowMesh();
eng::MeshPtr BoothMesh();
eng::MeshPtr BarrierArmMesh(float length);
eng::MeshPtr BlockMesh(eng::Vec3 size);
eng::MeshPtr ConeMesh(float radius, float height);
eng::MeshPtr BatteryMesh();
eng::MeshPtr GlowRingMesh(float radius);
eng::MeshPtr FlatQuad(float width, float length, float y = 0.0f);
// A buried bay's outline lying on the snow, centred on its object: the two sides and the head
// (+z) as solid bars in kBayOutline, the mouth (-z) dashed, and a bar across the head in the bay's
// car colour. Unlit vertex colours.
eng::MeshPtr BayOutlineMesh(eng::Vec2 size, eng::Color carColor);
eng::MeshPtr AimRingMesh();
eng::MeshPtr AimHeadMesh();
eng::MeshPtr DotMesh();

}  // namespace plow
