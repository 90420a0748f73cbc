#pragma once
// The sounds a game registers at start, by name, each with the recipe that makes its variants. A
// recipe runs once, at the first request for its sound, and every world and thread then shares the
// same read-only clips: a process makes each sound once, however many games it plays.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eng {

class SoundBank {
  public:
    // The variants of one sound (a sound set picks among them for variety).
    using Recipe = std::function<std::vector<ClipPtr>()>;

    SoundBank() = default;
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;
    SoundBank(SoundBank&&) = default;
    SoundBank& operator=(SoundBank&&) = default;

    // Registers a sound. An empty name, a name already taken or an empty recipe registers nothing
    // and returns false. Registration is not thread-safe; requests are.
    bool add(std::string name, Recipe recipe);
    // The sound's variants, made by its recipe at the first request; empty for an unknown name.
    const std::vector<ClipPtr>& clips(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    // The registered names, in registration order.
    std::vector<std::string> names() const;

  private:
    struct Entry {
        std::string name;
        Recipe recipe;
        mutable std::once_flag made;
        mutable std::vector<ClipPtr> clips;
    };
    const Entry* find(std::string_view name) const;

    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace eng
