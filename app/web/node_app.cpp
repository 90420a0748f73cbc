// The node build has no page: it plays headless only.
#ifdef PLOW_WEB_NODE
#include "app/desktop/desktop_app.h"
#include "engine/core/log.h"

namespace plow {

std::string NoDisplayMessage() {
    return "no window under node; play without one with: --headless --autoplay";
}

int RunDesktop(eng::World&, eng::SceneRenderer&, const DesktopOptions&) {
    eng::log::error(NoDisplayMessage());
    return kDesktopNoDisplay;
}

}  // namespace plow
#endif  // PLOW_WEB_NODE
