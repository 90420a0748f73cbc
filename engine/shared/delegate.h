#pragma once
// Multicast callbacks with delegate semantics, the basis of static notifications, event lists
// and event channels:
//  - a registration is identified by (object, member function) — or (owner, key) for a callable;
//  - duplicates are allowed; remove() removes one matching registration (the last added);
//  - raise() iterates the registrations present when it began, so a listener may add or remove
//    itself or others during it without affecting that raise;
//  - raising with no listeners does nothing.
// Listeners run synchronously, in registration order. Registration allocates; raising does not.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class Delegate {
  public:
    // obj->*Method(args...). Identity: (obj, Method).
    template <auto Method, class C>
    void add(C* obj) {
        push({static_cast<const void*>(obj), method_id<Method>(),
              [obj](Args... a) { (obj->*Method)(std::forward<Args>(a)...); }});
    }
    template <auto Method, class C>
    void remove(C* obj) {
        erase_one(static_cast<const void*>(obj), method_id<Method>());
    }
    // Any callable. Identity: (owner, key); pass the same pair to remove it.
    void add(const void* owner, const void* key, std::function<void(Args...)> fn) {
        push({owner, key, std::move(fn)});
    }
    void remove(const void* owner, const void* key) { erase_one(owner, key); }
    // Removes every registration of owner (a destroyed listener's clean-up).
    void remove_all(const void* owner) {
        auto next = copy();
        std::erase_if(*next, [owner](const Reg& r) { return r.owner == owner; });
        regs_ = std::move(next);
    }
    void clear() { regs_.reset(); }

    void raise(Args... args) const {
        std::shared_ptr<const std::vector<Reg>> snapshot = regs_;
        if (!snapshot) return;
        for (const Reg& r : *snapshot) r.fn(args...);
    }
    std::size_t count() const { return regs_ ? regs_->size() : 0; }
    bool empty() const { return count() == 0; }

  private:
    struct Reg {
        const void* owner;
        const void* key;
        std::function<void(Args...)> fn;
    };
    template <auto Method>
    static const void* method_id() {
        static const char id = 0;
        return &id;
    }
    std::shared_ptr<std::vector<Reg>> copy() const {
        return regs_ ? std::make_shared<std::vector<Reg>>(*regs_)
                     : std::make_shared<std::vector<Reg>>();
    }
    void push(Reg r) {
        auto next = copy();
        next->push_back(std::move(r));
        regs_ = std::move(next);
    }
    void erase_one(const void* owner, const void* key) {
        if (!regs_) return;
        for (auto i = regs_->size(); i-- > 0;) {
            if ((*regs_)[i].owner == owner && (*regs_)[i].key == key) {
                auto next = copy();
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                regs_ = std::move(next);
                return;
            }
        }
    }
    std::shared_ptr<std::vector<Reg>> regs_;
};

// A static notification is a Delegate held in a static member of a class.
template <class... Args>
using Notification = Delegate<Args...>;
// An editor-bound event list on a component.
template <class... Args>
using EventList = Delegate<Args...>;

}  // namespace eng
