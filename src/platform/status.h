// Failure is a value: a step decides at each call what a failure means.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace kvl::platform {

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  static Status Fail(std::string why) { return Status(std::move(why)); }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // What failed, for a message box; empty when ok.
  const std::string& why() const { return why_; }

 private:
  explicit Status(std::string why) : failed_(true), why_(std::move(why)) {}
  bool failed_ = false;
  std::string why_;
};

// A value or the reason there is none.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  // A failure; an OK status here is a fault of the caller, which a debug
  // build stops at and a release build reports as an internal error.
  Result(Status failure) : why_(failure.ok() ? "internal error" : failure.why()) {  // NOLINT
    assert(!failure.ok() && "Result made from an OK status");
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T& value() { return *value_; }
  const std::string& why() const { return why_; }
  Status status() const { return ok() ? Status::Ok() : Status::Fail(why_); }

 private:
  std::optional<T> value_;
  std::string why_;
};

}  // namespace kvl::platform
