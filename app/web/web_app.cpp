#include <iostream>

#include "app/desktop/desktop_app.h"

namespace plow {

int RunDesktop(eng::World&, eng::SceneRenderer&, const DesktopOptions&) {
    std::cerr << "error: this build has no window; run it with --headless\n";
    return 2;
}

}  // namespace plow
