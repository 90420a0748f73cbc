#pragma once
// State the game reaches through static names (its static notifications, the snow field's clip
// subjects, the navigation sources, the pointer state), kept per world so that two worlds in one
// process never see each other's. The solution search runs one world per thread.
//
// Registries::current() is the set of the world current on this thread. A world is made current
// when it is created, for each of its frames (and stays current after one), and while its scene
// creates or destroys objects. With no world current (a plain unit test), the thread's own set is
// used. Main thread of each world only.
//
// A set also names the log sink of its world: while it is current on a thread, that thread's
// messages go there (null: the process's sink; see engine/core/log.h).
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/log.h"

namespace eng {

class Registries {
  public:
    Registries() = default;
    Registries(const Registries&) = delete;
    Registries& operator=(const Registries&) = delete;

    // This set's T, default-constructed at first use; it lives as long as the set.
    template <class T>
    T& get() {
        // Each thread keeps the last set it asked and that set's T: an entry lives as long as its
        // set, and a set made later at the same address has another serial.
        struct Last {
            const Registries* set = nullptr;
            std::uint64_t serial = 0;
            T* value = nullptr;
        };
        thread_local Last last;
        if (last.set == this && last.serial == serial_) return *last.value;
        T& value = get<T>(key<T>());
        last = {this, serial_, &value};
        return value;
    }
    // The same for a value named by an address instead of its type (several values of one type):
    //   static eng::Notification<>& OnStop() {
    //       static const char key = 0;
    //       return eng::Registries::current().get<eng::Notification<>>(&key);
    //   }
    template <class T>
    T& get(const void* name) {
        auto& slot = entries_[name];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // Where messages logged while this set is current go; null: the process's sink.
    void set_log_sink(log::LogSink* sink);
    log::LogSink* log_sink() const { return log_sink_; }

    static Registries& current();
    // Makes `r` current on this thread; null goes back to the thread's own set.
    static void make_current(Registries* r);
    static bool is_current(const Registries& r);

    // Makes a set current until the end of the scope, then restores the one before.
    class Scope {
      public:
        explicit Scope(Registries& r);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        Registries* previous_;
    };

  private:
    template <class T>
    static const void* key() {
        static const char k = 0;
        return &k;
    }
    static std::uint64_t next_serial();
    std::unordered_map<const void*, std::shared_ptr<void>> entries_;
    const std::uint64_t serial_ = next_serial();
    log::LogSink* log_sink_ = nullptr;
};

}  // namespace eng
