#pragma once
// One step of the game's frame loop, the same on the desktop's window and on the page's canvas:
// the desktop runs `while (step()) {}`, the page runs one step from each animation-frame callback
// the browser makes.
//
// A step drains the host's events when the game does not read them itself, then either runs one
// frame (the world advanced by the time measured since the last one, or by the fixed frame time)
// and shows it, or, while the host is hidden, runs none: the first hidden step raises the
// application pause and saves the preferences (the world's eng::Prefs service, when there is
// one), and the first step after it shows again raises the resume. The time spent away counts as
// no frame time.
#include <optional>

#include "app/desktop/desktop_app.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

namespace plow {

// What the step needs of the window or the canvas it runs on.
class FrameHost {
  public:
    virtual ~FrameHost() = default;
    // The window's own events: drained by the step when the game reads a script or nothing.
    virtual eng::InputFeed& events() = 0;
    virtual bool quit_requested() const { return false; }
    virtual bool hidden() const = 0;
    // Each step while hidden ends here: a window waits a little for its events; a page returns
    // at once, since the browser makes no animation frames for a hidden page.
    virtual void wait_hidden(eng::Input& scratch) { (void)scratch; }
    // After the application pause (true) or resume (false) was raised.
    virtual void paused(bool paused) { (void)paused; }
    struct Screen {
        eng::Vec2 drawable;  // device pixels
        eng::Vec2 points;    // input and layout units
    };
    // The sizes for the next frame.
    virtual Screen screen() = 0;
    // After the frame ran: show it. False ends the run (a screenshot was taken, say).
    virtual bool present(int frames) = 0;
    // After a frame that did not end the run: wait until the next one is due, where the host
    // has to pace frames itself.
    virtual void pace() {}
};

// Seconds on the steady clock: the frame times and the pacing.
double SecondsNow();

// Saves the world's preferences, when it has them; a failure is logged.
void SavePrefs(eng::World& world);

class FrameStep {
  public:
    // `options` gives the fixed frame time, the frame limit, the after-frame call and whether
    // the game reads its input from the host (attachInput without a scripted feed).
    FrameStep(eng::World& world, eng::SceneRenderer& renderer, FrameHost& host,
              const DesktopOptions& options);
    // One step; false when the run is over (quit, the frame limit, or the host said so).
    bool operator()();
    int frames() const { return frames_; }

  private:
    eng::World& world_;
    eng::SceneRenderer& renderer_;
    FrameHost& host_;
    DesktopOptions options_;
    bool drain_;
    eng::Input ownInput_;
    bool paused_ = false;
    double previous_;
    int frames_ = 0;
};

}  // namespace plow
