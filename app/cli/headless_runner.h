#pragma once
// Plays levels headless with a fixed frame time: their stored solutions (autoplay) or a scripted
// touch file. Prints one summary line per level played,
//   level N: win|fail in T s, C charges left
// where N is the level's number as the player sees it ("Level N" in the window: the set index
// plus one; the trace's "level" fields keep the index), or "park CODE: ..." for a generated park
// played in the window (the trace names it "park": "CODE"),
// and the run's tally "N passed, M failed"; optionally a JSON-lines trace of the game's events,
// each line carrying the frame number and the scaled time.
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "engine/input/scripted_input.h"

namespace plow {

class HeadlessRunner {
  public:
    // setIndex[i] is the level set position of the scene's level i (bad levels are left out).
    HeadlessRunner(MainScene& scene, std::vector<int> setIndex, std::ostream& out,
                   std::ostream* trace);
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Plays the scene's levels `order` (scene indexes) one after another with their solutions.
    // The scene must have been made with forceLevel = order.front().
    void Autoplay(const std::vector<int>& order);
    // Plays the level the scene starts on with the script, for script.seconds of game time or
    // until the level is won or lost.
    void Replay(TouchScript& script);

    // For frames the caller runs itself (the window's loop): call after each one, so that the
    // slots' changes are traced.
    void Observe() { PollLevel(); }

    // Polled between frames: once it returns true, Autoplay and Replay return after the frame
    // in hand, with the level undecided (and not counted).
    std::function<bool()> stopRequested;
    bool stopped() const { return stopped_; }

    int passed() const { return passed_; }
    int failed() const { return failed_; }
    double simulatedSeconds() const { return simulated_; }

  private:
    enum class Outcome { None, Win, Fail };
    void Hook();
    void Unhook();
    void Trace(const char* event, const std::string& fields = {});
    void PollLevel();
    void OnLoaded();
    void Summary(Outcome o);
    int ChargesLeft() const;
    bool StopNow();

    MainScene& scene_;
    std::vector<int> setIndex_;
    std::ostream& out_;
    std::ostream* trace_;
    int playing_ = -1;  // scene index of the level on screen
    // How the trace and the summary name it: "level" and its set index, or for a generated
    // park "park" and its share code.
    std::string subject_, summaryName_;
    double loadedAt_ = 0;  // scaled time of its load
    Outcome outcome_ = Outcome::None;
    int loads_ = 0;
    int chargesLeft_ = 0;  // as last reported, for the summary after the level is gone
    std::vector<bool> cleaned_, reachable_;
    std::unique_ptr<eng::ScriptedInput> script_;
    bool autoplay_ = false;
    bool stopped_ = false;
    int passed_ = 0, failed_ = 0;
    double simulated_ = 0;
};

}  // namespace plow
