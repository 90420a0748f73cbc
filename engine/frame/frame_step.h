#pragma once
// One step of the frame loop, the same for every program that runs the game: the desktop's window
// and the page's canvas, and the headless runner, the solver, the screenshot tool and the frame
// capture. What differs is the host: where the frame's time, input and screen come from and where
// the frame goes. The window runs `while (step()) {}`, the page one step from each animation-frame
// callback the browser makes, a headless run one step wherever it advances the game.
//
// A step drains the host's events when the game does not read them itself, then either runs one
// frame (the world advanced by the time measured since the last one, or by the fixed frame time)
// and presents it, or, while the host is hidden, runs none: the first hidden step raises the
// application pause and saves the preferences (the world's eng::Prefs service, when there is
// one), and the first step after it shows again raises the resume. The time spent away counts as
// no frame time. A measured frame longer than Time::kMaximumDelta (a debugger stop, a dragged
// window) counts as that long: the one frame-time cap, the world's own.
#include <functional>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace eng {

class InputFeed;
class SceneRenderer;
class World;

// What the step needs of the window, the canvas or the headless run it drives.
class FrameHost {
  public:
    virtual ~FrameHost() = default;
    // The host's own events: drained by the step when the game reads a script or nothing.
    virtual InputFeed* events() { return nullptr; }
    virtual bool quit_requested() const { return false; }
    virtual bool hidden() const { return false; }
    // Each step while hidden ends here: a window waits a little for its events; a page returns
    // at once, since the browser makes no animation frames for a hidden page.
    virtual void wait_hidden(Input& scratch) { (void)scratch; }
    // After the application pause (true) or resume (false) was raised.
    virtual void paused(bool paused) { (void)paused; }
    struct Screen {
        Vec2 drawable;  // device pixels
        Vec2 points;    // input and layout units
    };
    // The sizes for the next frame.
    virtual Screen screen() = 0;
    // After the frame ran: show it. False ends the run (a screenshot was taken, say).
    virtual bool present(int frames) {
        (void)frames;
        return true;
    }
    // After a frame that did not end the run: wait until the next one is due, where the host
    // has to pace frames itself.
    virtual void pace() {}
    // The host's clock, in seconds: the measured frame times.
    virtual double now() const;
};

// A host with no window: the screen stays what the renderer has, nothing is shown, nothing paces.
class HeadlessHost final : public FrameHost {
  public:
    explicit HeadlessHost(const SceneRenderer& renderer) : renderer_(renderer) {}
    Screen screen() override;

  private:
    const SceneRenderer& renderer_;
};

// Seconds on the steady clock: the frame times and the pacing.
double SecondsNow();

// Saves the world's preferences, when it has them; a failure is logged.
void SavePrefs(World& world);

struct FrameStepOptions {
    // > 0: every frame advances the world by this many seconds instead of the time measured on
    // the host's clock, so runs see the same frames on every machine.
    float fixedFrameTime = 0.0f;
    // > 0: the run ends after this many frames.
    int maxFrames = 0;
    // Called after every frame with the number of frames run so far.
    std::function<void(int)> afterFrame;
    // Whether the step drains the host's events itself (the game reads a script, or nothing).
    bool drainEvents = true;
};

class FrameStep {
  public:
    FrameStep(World& world, SceneRenderer& renderer, FrameHost& host, FrameStepOptions options);
    // One step; false when the run is over (quit, the frame limit, or the host said so).
    bool operator()();
    // One step whose frame, if it runs one, advances by `dt` seconds whatever the clock says.
    bool operator()(float dt);
    int frames() const { return frames_; }

  private:
    bool step(bool fixed, float fixedTime);

    World& world_;
    SceneRenderer& renderer_;
    FrameHost& host_;
    FrameStepOptions options_;
    Input ownInput_;
    bool paused_ = false;
    double previous_;
    int frames_ = 0;
};

}  // namespace eng
