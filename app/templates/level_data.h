#pragma once
// A level as its JSON file describes it (format: docs/levels.md), checked field by field.
// Positions on the ground are world (x, z) pairs; the ground is at height 0. Screen points of the
// stored solution are pixels of a 540 x 960 screen with y growing upward.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"

namespace plow {

// A full-power launch, units per second (the robot's maxAccumulatedForce unless a level sets its
// own), and the robot's linear damping, 1/s: a full throw slides about 20 units and rests (below
// 0.1 units/s) within about 2.3 s.
inline constexpr float kRobotLaunchSpeed = 56.0f;
// Percent of a bay's area the robot must wipe before the bay reads clean (and clears the rest of
// itself): most of it, so a pass that covers most of the bay's width counts.
inline constexpr float kDefaultCleanThreshold = 50.0f;
inline constexpr float kRobotLinearDamping = 2.8f;
// The robot's velocity cap: launches must stay at or under it.
inline constexpr float kRobotMaxVelocity = 80.0f;

struct SlotData {
    eng::Vec2 position{0.0f};    // the bay's centre
    float yaw = 0.0f;            // degrees about +y; 0: the bay's mouth faces -z
    eng::Vec2 size{3.0f, 5.5f};  // width (local x) and length (local z)
};

enum class ObstacleShape { Box, Circle };

struct ObstacleData {
    ObstacleShape shape = ObstacleShape::Box;
    eng::Vec2 position{0.0f};
    eng::Vec2 size{1.0f, 1.0f};  // box
    float radius = 0.5f;         // circle
    float yaw = 0.0f;
    float height = 1.0f;
};

struct TollBoothData {
    eng::Vec2 position{0.0f};  // the booth beside the lane
    eng::Vec2 laneFrom{0.0f};  // where the lane cut starts and ends its slide
    eng::Vec2 laneTo{0.0f};
    float laneWidth = 5.0f;  // the lane cut's diameter
};

struct ThrowData {
    float at = 0.0f;        // seconds of game time from the level's start
    eng::Vec2 from{0.0f};   // where the finger goes down, pixels
    eng::Vec2 to{0.0f};     // where it is lifted
    float duration = 0.3f;  // of the drag
};

struct CarData {
    eng::Vec2 start{0.0f};        // the first car of the queue
    eng::Vec2 step{0.0f, -5.0f};  // from one car to the next
    float yaw = 0.0f;
    float speed = 16.0f;
    float acceleration = 40.0f;
    float radius = 0.9f;
    float stoppingDistance = 0.05f;  // short of the bay's point; the car then counts as arrived
};

struct SnowData {
    eng::Vec2 min{0.0f};  // the field's corner with the lowest x and z
    int columns = 1;
    int rows = 1;
    float blockSize = 2.0f;
    float depth = 1.0f;
};

// The first level's hint: an arrow on the ground shown with the "Release!" prompt.
struct TutorialArrowData {
    eng::Vec2 position{0.0f};  // on the ground rectangle
    float angle = 90.0f;       // degrees, counter-clockwise from +x (90 points up the screen)
};

struct LevelData {
    std::string file;  // where it was read from (errors name it)
    std::string name;
    std::string chapter;  // the idea the level belongs to (the level report groups by it)
    int charges = 3;
    eng::Vec2 groundMin{0.0f}, groundMax{0.0f};
    SnowData snow;
    eng::Vec2 robotStart{0.0f};
    float robotMaxForce = kRobotLaunchSpeed;
    std::vector<SlotData> slots;
    CarData cars;
    std::vector<ObstacleData> obstacles;
    std::vector<eng::Vec2> batteries;
    std::optional<TollBoothData> tollBooth;
    std::optional<TutorialArrowData> tutorialArrow;
    float cleanThreshold = kDefaultCleanThreshold;
    std::vector<ThrowData> solution;
};

// Limits a level may not exceed (a level file is outside input).
inline constexpr float kMaxGroundExtent = 200.0f;
inline constexpr int kMaxSnowBlocks = 100;  // per side
inline constexpr int kMaxSlots = 16;
inline constexpr int kMaxCharges = 20;
inline constexpr int kMaxBatteries = 32;
inline constexpr int kMaxThrows = 64;  // in a stored solution
// Each obstacle is a physics body, a navigation source and a few scene objects; at this many the
// first level still builds and plays to its win in about a tenth of a second of CPU
// (benchmarks/obstacles).
inline constexpr int kMaxObstacles = 256;
inline constexpr float kMaxCarStoppingDistance = 1.0f;
// The weakest launch the joystick makes is 1/30 of maxForce (an aim point 0.1 of its 3 unit
// reach); at 6 that is 0.2, twice the 0.1 speed below which the robot counts as stopped, so every
// throw is seen to move and then to stop.
inline constexpr float kMinRobotMaxForce = 6.0f;
// Cars bounded away from standing still: a complete level always ends in a win.
inline constexpr float kMinCarSpeed = 1.0f;
inline constexpr float kMinCarAcceleration = 1.0f;
inline constexpr float kScreenWidth = 540.0f;
inline constexpr float kScreenHeight = 960.0f;

// Parses and checks a level from JSON text. The error names `file`, the JSON pointer of the
// offending field and what was expected there.
eng::Result<LevelData> ParseLevel(const std::string& text, const std::string& file);
eng::Result<LevelData> LoadLevelFile(const std::string& path);

// The level's solution as JSON (the "solution" array), for the search tool.
std::string SolutionToJson(const std::vector<ThrowData>& throws);

}  // namespace plow
