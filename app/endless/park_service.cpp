/*
 * Turns a menu choice into a park id, has that park proven and starts it from a poll once the
 * proof is done. Await records the id and picks its proof; Poll, run by a ticker each frame and by
 * Await itself, passes the result to Start. In endless mode Start also fills ahead_ with the
 * following park's proof, which a later Await takes over when the ids match.
 */
#include "app/endless/park_service.h"

#include <algorithm>
#include <chrono>

#include "app/level_generator/level_generator.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"

namespace plow {
namespace {

// Calls the service every frame, time scale or not (the menu stops time).
class ParkServiceTicker : public eng::Behaviour {
  public:
    ParkService* service = nullptr;
    void on_frame() override {
        if (service) service->Poll();
    }
};

}  // namespace

ParkService::ParkService(MainScene& scene, std::function<std::int64_t()> today,
                         std::unique_ptr<ParkProver> prover)
    : scene_(scene), today_(std::move(today)), prover_(std::move(prover)) {
    scene_.world().scene().create("ParkService").add_component<ParkServiceTicker>().service = this;
    scene_.set_menu_actions({[this] { PlayEndless(); }, [this] { PlayDaily(); },
                             [this](const std::string& code) { PlayCode(code); }});
}

ParkService::~ParkService() {
    // The menu actions and the ticker hold a raw pointer to this service, so they are cut off
    // before it goes.
    scene_.set_menu_actions({});
    if (eng::GameObject* o = scene_.world().scene().find("ParkService"))
        if (auto* t = o->get_component<ParkServiceTicker>()) t->service = nullptr;
    // Both are cancelled before the clear below waits for either, so that they wind down together.
    for (std::unique_ptr<Proof>* p : {&current_, &ahead_}) Retire(*p);
    retired_.clear();  // each job waits for its proof to stop
}

// Leaves the caller's slot null, ready for a new proof. Destroying the job here instead could
// stall the frame, as a ThreadJob joins its thread.
void ParkService::Retire(std::unique_ptr<Proof>& proof) {
    if (!proof) return;
    proof->job->cancel();
    retired_.push_back(std::move(proof));
}

std::unique_ptr<ParkService::Proof> ParkService::NewProof(gen::ParkId id) const {
    auto p = std::make_unique<Proof>();
    p->id = id;
    p->job = prover_->Prove(id);
    return p;
}

gen::ParkId ParkService::EndlessId(int index) {
    eng::Prefs& prefs = scene_.prefs();
    auto seed = static_cast<std::uint32_t>(prefs.get_int(kEndlessSeedKey, 0));
    if (seed == 0) {
        // A new run: any seed will do, as long as it is kept.
        const auto now = std::chrono::system_clock::now().time_since_epoch().count();
        // The lowest bit is forced on because a stored 0 means there is no run yet.
        seed = static_cast<std::uint32_t>(gen::MixSeed(static_cast<std::uint64_t>(now), 1u)) | 1u;
        prefs.set_int(kEndlessSeedKey, static_cast<int>(seed));
        (void)prefs.save();
    }
    return {gen::EndlessSeed(seed, index), gen::EndlessDifficulty(index)};
}

int ParkService::EndlessIndex() const {
    return std::max(0, scene_.prefs().get_int(kEndlessIndexKey, 0));
}

void ParkService::Await(gen::ParkId id, Mode mode) {
    mode_ = mode;
    awaited_ = id;
    // Asking again for the park current_ already holds keeps its proof, so a finished one starts
    // at once in the Poll below.
    if (!current_ || !(current_->id == id)) {
        Retire(current_);
        if (ahead_ && ahead_->id == id)
            current_ = std::move(ahead_);
        else
            current_ = NewProof(id);
    }
    Poll();
}

void ParkService::PlayEndless() {
    Await(EndlessId(EndlessIndex()), Mode::Endless);
}

void ParkService::PlayDaily() {
    Await({gen::DailySeed(today_()), gen::kDailyDifficulty}, Mode::Daily);
}

void ParkService::PlayCode(const std::string& code) {
    // A code that does not decode changes nothing: a park already awaited stays awaited.
    if (auto id = gen::DecodeShareCode(code)) Await(*id, Mode::Code);
}

void ParkService::Poll() {
    // Swept before the early return, so stopped proofs are freed even when no park is awaited.
    std::erase_if(retired_, [](const std::unique_ptr<Proof>& p) { return p->job->done(); });
    if (!awaited_ || !current_) return;
    const ProofJob& job = *current_->job;
    if (!job.done()) {
        scene_.SetParkStatus("Proving the park... candidate " +
                             std::to_string(std::max(1, job.drawn() + 1)));
        return;
    }
    // Cleared on success and failure alike, or the next frame would handle the same result again.
    awaited_.reset();
    if (!job.park()) {
        scene_.SetParkStatus("No park could be proven for this code");
        return;
    }
    Start(*job.park());
}

void ParkService::Start(const gen::ProvenPark& park) {
    const gen::ParkId id = park.id;
    const std::string code = gen::EncodeShareCode(id);
    const Mode mode = mode_;
    MainScene::ParkPlay play;
    play.shareCode = code;
    if (mode == Mode::Endless) {
        play.label = "Endless";
        play.number = EndlessIndex() + 1;
        play.code = code + " - difficulty " + std::to_string(id.difficulty);
        play.entry = MainScene::MenuEntry::Endless;
    } else if (mode == Mode::Daily) {
        play.label = "Daily park";
        play.code = code + " - daily park";
        play.entry = MainScene::MenuEntry::Daily;
    } else {
        play.label = "Difficulty";
        play.number = id.difficulty;
        play.code = code;
        play.entry = MainScene::MenuEntry::Code;
    }
    // The callbacks hold copies of id and mode, since mode_ changes with the next Await.
    play.onWon = [this, id, mode] { Won(id, mode); };
    play.onNext = [this, mode] {
        if (mode == Mode::Endless)
            PlayEndless();
        else
            scene_.ShowStartMenu();
    };
    scene_.SetParkStatus("");
    scene_.PlayPark(park.level, std::move(play));
    // The next endless park is proven while this one is played.
    if (mode == Mode::Endless) {
        // The stored index moves only on a win. While park 4 is played this proves 5; the win
        // stores 5, and PlayEndless then finds that id in ahead_.
        const gen::ParkId next = EndlessId(EndlessIndex() + 1);
        if (!ahead_ || !(ahead_->id == next)) {
            Retire(ahead_);
            ahead_ = NewProof(next);
        }
    }
}

void ParkService::Won(gen::ParkId id, Mode mode) {
    eng::Prefs& prefs = scene_.prefs();
    if (mode == Mode::Endless) {
        prefs.set_int(kEndlessIndexKey, EndlessIndex() + 1);
        prefs.set_int(kEndlessBestKey, std::max(prefs.get_int(kEndlessBestKey, 0), id.difficulty));
    } else if (mode == Mode::Daily) {
        const int day = static_cast<int>(today_());
        // The default of -1 matches no day since 1970, so a first win counts.
        if (prefs.get_int(kDailyLastWonKey, -1) != day) {
            prefs.set_int(kDailyLastWonKey, day);
            prefs.set_int(kDailyWonKey, prefs.get_int(kDailyWonKey, 0) + 1);
        }
    }
    (void)prefs.save();
}

}  // namespace plow
