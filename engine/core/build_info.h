#pragma once
// What kind of build and machine this is: read by the developer aids and the system label.
#include <string>

namespace eng {

class BuildInfo {
  public:
    // Debug and sanitizer builds are development builds; a release build becomes one with --dev.
    static bool development() { return kCompiledDevelopment || forced_development_; }
    static void set_development(bool on) { forced_development_ = on; }

    // The graphics device's description ("OpenGL 3.3 ... / llvmpipe"), set by the window backend;
    // "headless" without one.
    static const std::string& graphics_device() { return graphics_device_; }
    static void set_graphics_device(std::string name) { graphics_device_ = std::move(name); }
    // The operating system: name, release and machine ("Linux 6.1.0 x86_64").
    static std::string operating_system();

    // The device's cameras. Our platforms report none.
    static int camera_count() { return 0; }

  private:
#ifdef PLOW_DEVELOPMENT_BUILD
    static constexpr bool kCompiledDevelopment = true;
#else
    static constexpr bool kCompiledDevelopment = false;
#endif
    static inline bool forced_development_ = false;
    static inline std::string graphics_device_ = "headless";
};

}  // namespace eng
