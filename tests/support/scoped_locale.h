#pragma once
// Puts the C library's locale back as it was, every category, when a test that set it ends.

#include <clocale>
#include <string>

namespace horae::testing {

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
