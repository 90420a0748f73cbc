#pragma once
// Liveness-checked references. Every scene object (GameObject, its Transform, each Component) owns
// a liveness token that turns false the moment the object is destroyed, although its memory lives
// until the end of the frame. A Ref<T> reads the token: a destroyed object counts as absent.
#include <memory>
#include <type_traits>

namespace eng {

struct Liveness {
    bool alive = true;
};

// Base of everything a Ref can point at.
class Object {
  public:
    Object() : liveness_(std::make_shared<Liveness>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    bool alive() const { return liveness_->alive; }
    const std::shared_ptr<Liveness>& liveness() const { return liveness_; }

  protected:
    void share_liveness(std::shared_ptr<Liveness> token) { liveness_ = std::move(token); }
    void mark_dead() { liveness_->alive = false; }

  private:
    std::shared_ptr<Liveness> liveness_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) {
        if (obj) {
            ptr_ = obj;
            token_ = obj->liveness();
        }
    }
    Ref(T& obj) : Ref(&obj) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // Null when empty or destroyed.
    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }
    // True when a reference was assigned, whether or not the object still lives.
    bool assigned() const { return token_ != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<Liveness> token_;
};

}  // namespace eng
