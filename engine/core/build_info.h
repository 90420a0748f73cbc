#pragma once
// What kind of build and machine a run is on: read by the developer aids and the system label.
// Each world holds its own (World::build_info()): the program hands in its --dev switch when it
// creates the world, and the front end names the graphics device once it has one.
#include <string>

namespace eng {

struct BuildInfo {
#ifdef PLOW_DEVELOPMENT_BUILD
    static constexpr bool kCompiledDevelopment = true;
#else
    static constexpr bool kCompiledDevelopment = false;
#endif
    // A release build run as a development one (--dev).
    bool forced_development = false;
    // The graphics device's description ("OpenGL 3.3 ... / llvmpipe"); "headless" without one.
    std::string graphics_device = "headless";

    // Debug and sanitizer builds are development builds; a release build becomes one with --dev.
    bool development() const {
        return kCompiledDevelopment || forced_development;
    }
    // The operating system: name, release and machine ("Linux 6.1.0 x86_64").
    static std::string operating_system();
    // The device's cameras. Our platforms report none.
    static int camera_count() {
        return 0;
    }
};

}  // namespace eng
