/*
 * Keeps one process-wide switch, on at start, as a relaxed atomic because it publishes no other
 * data.
 */
#include "engine/core/shared_assets.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<bool> sharing{true};
}  // namespace

bool asset_sharing() {
    return sharing.load(std::memory_order_relaxed);
}

void set_asset_sharing(bool on) {
    sharing.store(on, std::memory_order_relaxed);
}

}  // namespace eng
