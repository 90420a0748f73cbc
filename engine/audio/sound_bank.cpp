/*
 * Keeps named recipes in a list searched from the front, and fills in an entry's clips when they
 * are first asked for.
 */
#include "engine/audio/sound_bank.h"

namespace eng {

bool SoundBank::add(std::string name, Recipe recipe) {
    if (name.empty() || !recipe || contains(name)) return false;
    // Held by pointer because a once_flag cannot move, and so references from clips() survive
    // growth of entries_.
    auto e = std::make_unique<Entry>();
    e->name = std::move(name);
    e->recipe = std::move(recipe);
    entries_.push_back(std::move(e));
    return true;
}

const SoundBank::Entry* SoundBank::find(std::string_view name) const {
    for (const auto& e : entries_)
        if (e->name == name) return e.get();
    return nullptr;
}

const std::vector<ClipPtr>& SoundBank::clips(std::string_view name) const {
    static const std::vector<ClipPtr> kNone;
    const Entry* e = find(name);
    if (!e) return kNone;
    // Simultaneous first callers wait for the one run. A recipe that throws leaves the flag unset,
    // so the next request tries again.
    std::call_once(e->made, [e] { e->clips = e->recipe(); });
    return e->clips;
}

std::vector<std::string> SoundBank::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e->name);
    return out;
}

}  // namespace eng
