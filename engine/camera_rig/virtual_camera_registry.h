#pragma once
// The virtual cameras of one world that take part in choosing the live one, and the counter
// that orders priority changes. The app owns it and sets it as a world service:
//   world.services().set(&registry);
// before cameras are enabled, and keeps it until the world's objects are gone (the cameras
// leave it when they are disabled or destroyed). Main thread only.
#include <cstdint>
#include <vector>

namespace eng {

class VirtualCamera;

class VirtualCameraRegistry {
  public:
    void add(VirtualCamera* camera);
    void remove(VirtualCamera* camera);
    // The next value of the priority order (strictly increasing).
    std::uint64_t next_order() { return ++order_; }

    // Highest priority; ties go to the larger priority order. Null when none is registered.
    VirtualCamera* best() const;
    const std::vector<VirtualCamera*>& cameras() const { return cameras_; }

  private:
    std::vector<VirtualCamera*> cameras_;
    std::uint64_t order_ = 0;
};

}  // namespace eng
