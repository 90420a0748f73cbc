#pragma once
// Result<T>: the return type of load paths. An Error names the file, the field (a JSON pointer
// where the input is JSON) and what was expected; message() is the one line shown to the player.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace eng {

struct Error {
    std::string file;      // the input's path, or empty
    std::string field;     // JSON pointer of the offending field, or empty
    std::string expected;  // what was expected / what went wrong

    std::string message() const {
        std::string m = file.empty() ? std::string() : file;
        if (!field.empty()) m += (m.empty() ? "" : ": ") + field;
        if (!expected.empty()) m += (m.empty() ? "" : ": ") + expected;
        return m;
    }
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error e) : v_(std::move(e)) {}
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const Error& error() const { return std::get<1>(v_); }

  private:
    std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error e) : e_(std::move(e)) {}
    bool ok() const { return !e_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *e_; }

  private:
    std::optional<Error> e_;
};

}  // namespace eng
