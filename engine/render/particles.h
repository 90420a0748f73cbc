#pragma once
// A particle effect: a pool of simple particles emitted from its object's position and moved
// every frame. It runs headless (tests and replays read its state); on screen the live particles
// are soft camera-facing quads in their colour, fading out over their lifetime, drawn with its
// material (the scene renderer's particle material when it has none).
#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/time/services.h"

namespace eng {

struct Particle {
    Vec3 position{0.0f};    // world units (world space)
    Vec3 velocity{0.0f};    // world units per second
    float age = 0.0f;       // seconds since emission
    float lifetime = 1.0f;  // seconds
    float size = 0.1f;      // world units
    Color color = Color::white();
};

class ParticleSystem : public RendererComponent, private DrawHook {
  public:
    // Settings (editor data).
    bool play_on_awake = false;
    bool looping = true;
    float duration = 1.0f;        // seconds of emission per cycle (> 0)
    float emission_rate = 0.0f;   // particles per second while playing
    int burst_count = 0;          // particles emitted at once when a cycle starts
    float start_lifetime = 1.0f;  // seconds
    float start_speed = 1.0f;     // world units per second
    float start_size = 0.1f;      // world units
    Color start_color = Color::white();
    float spread = 1.0f;   // 0: along the object's forward axis; 1: any direction
    float gravity = 0.0f;  // world units per second squared, pulling toward -y
    std::size_t max_particles = 256;
    MaterialPtr material;
    // Purely for the eye: in a world that does not draw, the frame hook neither moves nor emits
    // its particles (play, stop and is_playing work as ever). For looping effects, whose
    // playing never ends by itself.
    bool only_when_drawn = false;

    // Starts emitting (a running effect keeps running; a stopped one starts a new cycle).
    void play();
    // Stops emitting; particles already out live on until their lifetime ends.
    void stop();
    // Stops and removes every particle at once.
    void stop_and_clear();
    // True from play() until stop(), or for a non-looping effect until its cycle has ended and
    // its last particle has died.
    bool is_playing() const { return playing_; }
    // Emits count particles now, whether or not the effect is playing.
    void emit(int count);
    // Removes every particle; the effect keeps playing if it was.
    void clear() {
        particles_.clear();
        update_idle();
    }

    std::size_t particle_count() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Total particles ever emitted (tests and traces count effects by it).
    std::size_t emitted_total() const { return emitted_total_; }

    // Advances the effect by dt seconds; the frame hook calls it with the scaled delta.
    void simulate(float dt);

    void on_create() override;
    void on_frame() override;
    void on_disable() override;
    void submit(DrawListBuilder& out) override;

  private:
    void spawn();
    // A stopped effect with no particles has nothing to move: it leaves the frame hook until
    // it plays or emits again.
    void update_idle() { set_frame_idle(!playing_ && particles_.empty()); }
    // An effect only for the eye waits off the frame hook while its world draws nothing.
    void drawing_started() override;
    bool waiting_for_drawing_ = false;

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycle_time_ = 0.0f;
    float emit_accumulator_ = 0.0f;
    std::size_t emitted_total_ = 0;
    Random random_{0xC0FFEEull};
};

}  // namespace eng
