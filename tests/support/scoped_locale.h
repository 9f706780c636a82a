// SPDX-License-Identifier: MIT
#pragma once
// Restoring the C library's locale after a test that sets it.

#include <clocale>
#include <string>

namespace horae::testing {

// Saves every category of the locale when built and puts them back when destroyed.
class ScopedCLocale {
  public:
    ScopedCLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    ~ScopedCLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

  private:
    std::string saved_;  // the composite name setlocale(LC_ALL, nullptr) gives, which it accepts
};

}  // namespace horae::testing
