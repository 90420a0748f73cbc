#pragma once
// Named data assets shared by the scene's objects: shared variables, event channels, value lists
// and constants. They live in an AssetDatabase and are found by name.
#include <string>
#include <utility>
#include <vector>

#include "engine/shared/delegate.h"

namespace eng {

class Asset {
  public:
    explicit Asset(std::string name = {}) : name_(std::move(name)) {}
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

// An event channel: listeners register and unregister; raising calls each with the payload
// (zero or one argument).
template <class... Args>
class Channel : public Asset {
  public:
    using Asset::Asset;
    template <auto Method, class C>
    void add_listener(C* obj) {
        listeners_.template add<Method>(obj);
    }
    template <auto Method, class C>
    void remove_listener(C* obj) {
        listeners_.template remove<Method>(obj);
    }
    void add_listener(const void* owner, const void* key, std::function<void(Args...)> fn) {
        listeners_.add(owner, key, std::move(fn));
    }
    void remove_listener(const void* owner, const void* key) { listeners_.remove(owner, key); }
    void raise(Args... args) const { listeners_.raise(args...); }
    std::size_t listener_count() const { return listeners_.count(); }

  private:
    Delegate<Args...> listeners_;
};

// (new, previous) payload of a variable's pair channel.
template <class T>
struct ValuePair {
    T current;
    T previous;
};

// A shared variable. The ordinary set stores the value and, only when it differs from the stored
// one, raises the change channel (new value) and then the pair channel (new, previous).
template <class T>
class Variable : public Asset {
  public:
    explicit Variable(std::string name = {}, T initial = T{})
        : Asset(std::move(name)), value_(initial) {}
    const T& Value() const { return value_; }
    const T& get() const { return value_; }
    void set(const T& v) {
        if (v == value_) return;
        T previous = value_;
        value_ = v;
        if (changed) changed->raise(value_);
        if (pair) pair->raise(ValuePair<T>{value_, previous});
    }
    // Sets without raising (initial values at load).
    void set_silently(const T& v) { value_ = v; }

    Channel<T>* changed = nullptr;
    Channel<ValuePair<T>>* pair = nullptr;

  private:
    T value_;
};

// A field that holds either an inline constant or a shared variable.
template <class T>
class ValueRef {
  public:
    ValueRef() = default;
    ValueRef(T constant) : constant_(std::move(constant)) {}
    ValueRef(Variable<T>* variable) : variable_(variable) {}
    const T& get() const { return variable_ ? variable_->get() : constant_; }
    void set(const T& v) {
        if (variable_)
            variable_->set(v);
        else
            constant_ = v;
    }
    Variable<T>* variable() const { return variable_; }

  private:
    T constant_{};
    Variable<T>* variable_ = nullptr;
};

// An ordered list of values with add, remove, count and index access.
template <class T>
class ValueList : public Asset {
  public:
    using Asset::Asset;
    void Add(const T& v) { items_.push_back(v); }
    bool Remove(const T& v) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (*it == v) {
                items_.erase(it);
                return true;
            }
        return false;
    }
    std::size_t Count() const { return items_.size(); }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T& operator[](std::size_t i) { return items_[i]; }
    void Clear() { items_.clear(); }
    const std::vector<T>& items() const { return items_; }

  private:
    std::vector<T> items_;
};

// A named read-only value.
template <class T>
class Constant : public Asset {
  public:
    Constant(std::string name, T value) : Asset(std::move(name)), value_(std::move(value)) {}
    const T& get() const { return value_; }

  private:
    T value_;
};

}  // namespace eng
