#pragma once
// The completion handle of one navigation build request. Main thread only: it turns done when
// the frame-start swap has dealt with the result, i.e. when queries see the new mesh (or when a
// newer result had already been installed and this one was dropped).
#include <cstdint>
#include <memory>

#include "engine/nav/nav_types.h"

namespace eng {

class NavBuildOperation {
  public:
    NavBuildOperation() = default;

    // False for a default-constructed handle, which counts as done so that waits never hang.
    bool valid() const { return state_ != nullptr; }
    bool done() const { return !state_ || state_->done; }
    // True when this result was installed; false while pending and when dropped as stale.
    bool applied() const { return state_ && state_->applied; }
    std::uint64_t sequence() const { return state_ ? state_->sequence : 0; }
    NavBuildStats stats() const { return state_ ? state_->stats : NavBuildStats{}; }

  private:
    friend class NavSystem;
    friend class NavMeshData;
    struct State {
        std::uint64_t sequence = 0;
        bool done = false;
        bool applied = false;
        NavBuildStats stats;
    };
    explicit NavBuildOperation(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

}  // namespace eng
