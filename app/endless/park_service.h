#pragma once
// The start menu's generated parks: Endless (rising difficulty, the next park proven in the
// background while the current one is played), the Daily park (the UTC day's seed) and a
// park by share code. Frames never wait for a proof: while the park asked for is not proven yet,
// a line under the level label counts the candidates tried, and the park starts once proven.
//
// Progress is kept with the rest in the prefs: "endlessSeed" and "endlessIndex" (the run and the
// park it is on), "endlessBest" (the highest difficulty won), "dailyWon" (daily parks won) and
// "dailyLastWon" (the day of the last one, so a day counts once).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/endless/park_prover.h"
#include "app/level_generator/share_code.h"
#include "app/main_scene/main_scene.h"

namespace plow {

class ParkService {
  public:
    // `today` gives the UTC day (days since 1970-01-01) for the Daily park; `prover` proves the
    // parks (by default on threads, one per core).
    ParkService(MainScene& scene, std::function<std::int64_t()> today,
                std::unique_ptr<ParkProver> prover = std::make_unique<ThreadProver>());
    ~ParkService();
    ParkService(const ParkService&) = delete;
    ParkService& operator=(const ParkService&) = delete;

    void PlayEndless();
    void PlayDaily();
    void PlayCode(const std::string& code);

    // Called every frame: starts the awaited park once it is proven.
    void Poll();

    // For tests: the park being waited for, and whether its proof is done.
    std::optional<gen::ParkId> awaited() const { return awaited_; }

    static constexpr const char* kEndlessSeedKey = "endlessSeed";
    static constexpr const char* kEndlessIndexKey = "endlessIndex";
    static constexpr const char* kEndlessBestKey = "endlessBest";
    static constexpr const char* kDailyWonKey = "dailyWon";
    static constexpr const char* kDailyLastWonKey = "dailyLastWon";

  private:
    enum class Mode { Endless, Daily, Code };
    struct Proof {
        gen::ParkId id;
        std::unique_ptr<ProofJob> job;
    };

    gen::ParkId EndlessId(int index);
    int EndlessIndex() const;
    void Await(gen::ParkId id, Mode mode);
    std::unique_ptr<Proof> NewProof(gen::ParkId id) const;
    // Cancels a proof; it is let go once it has stopped (between two candidates).
    void Retire(std::unique_ptr<Proof>& proof);
    void Start(const gen::ProvenPark& park);
    void Won(gen::ParkId id, Mode mode);

    MainScene& scene_;
    std::function<std::int64_t()> today_;
    std::unique_ptr<ParkProver> prover_;
    std::unique_ptr<Proof> current_, ahead_;  // the awaited park's proof, the next one's
    std::vector<std::unique_ptr<Proof>> retired_;
    std::optional<gen::ParkId> awaited_;
    Mode mode_ = Mode::Endless;
};

}  // namespace plow
