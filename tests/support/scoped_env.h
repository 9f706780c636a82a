// SPDX-License-Identifier: MIT
#pragma once
// An environment variable set (or removed) for the life of an object and put back after.

#include <cstdlib>
#include <optional>
#include <string>

namespace horae::testing {

// Saves the variable's value at construction and restores it (or its absence) at destruction.
class ScopedEnv {
  public:
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
    }
    // Saves the variable, then sets it to value; nullptr removes it.
    ScopedEnv(const char* name, const char* value) : ScopedEnv(name) { Set(value); }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const char* value) {
        if (value)
            setenv(name_.c_str(), value, 1);
        else
            unsetenv(name_.c_str());
    }

  private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace horae::testing
