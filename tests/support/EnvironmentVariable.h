// An environment variable set, or unset, for as long as this lives, and
// put back as it was after.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>

namespace fw::test {

class EnvironmentVariable {
 public:
  // No value: the variable is unset.
  EnvironmentVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* was = ::getenv(name_.c_str())) before_ = was;
    put(value);
  }
  ~EnvironmentVariable() { put(before_); }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  void put(const std::optional<std::string>& value) const {
    if (value) ::setenv(name_.c_str(), value->c_str(), 1);
    else ::unsetenv(name_.c_str());
  }

  std::string name_;
  std::optional<std::string> before_;
};

}  // namespace fw::test
