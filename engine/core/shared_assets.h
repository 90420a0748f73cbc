#pragma once
// Assets that never change once made (the interface font, painted sprites' pixels, which each
// caller gets as its own copy-on-write texture; a level's first navigation tiles keep their own
// store under the same switch) are made once per process and shared, read-only, by
// every world that asks for them, on any thread: the solution search builds a world for every
// candidate play, and a long headless run builds one for every level it loads.
//
// SharedAsset<T>::get(key, make) returns the asset made for key, calling make() the first time
// (outside the lock: two threads asking at once may both make it, and the first one stored wins).
// Sharing can be switched off for the process (set_asset_sharing(false)), so a benchmark can
// measure the way without it in the same run: every get() then makes a fresh asset.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace eng {

bool asset_sharing();
void set_asset_sharing(bool on);

template <class T>
class SharedAsset {
  public:
    using Ptr = std::shared_ptr<T>;
    static Ptr get(const std::string& key, const std::function<Ptr()>& make) {
        if (!asset_sharing()) return make();
        Store& s = store();
        {
            std::lock_guard lock(s.mutex);
            if (auto it = s.items.find(key); it != s.items.end()) return it->second;
        }
        Ptr made = make();
        if (!made) return made;
        std::lock_guard lock(s.mutex);
        return s.items.try_emplace(key, std::move(made)).first->second;
    }

  private:
    struct Store {
        std::mutex mutex;
        std::map<std::string, Ptr> items;
    };
    static Store& store() {
        static Store s;
        return s;
    }
};

}  // namespace eng
