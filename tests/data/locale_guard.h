#pragma once
// Runs a test body under a decimal-comma locale, for both the C library and
// the C++ global locale, and restores the "C" locale afterwards.
#include <clocale>
#include <cstdlib>
#include <locale>
#include <string>

class DecimalCommaLocale {
 public:
  // Tries the locale built into the build tree first, then common system ones.
  DecimalCommaLocale() {
#ifdef KESTRAVA_TEST_LOCALES
    setenv("LOCPATH", KESTRAVA_TEST_LOCALES, 1);
#endif
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
      if (std::setlocale(LC_ALL, name) != nullptr && std::string(std::localeconv()->decimal_point) == ",") {
        active_ = true;
        break;
      }
    }
    if (!active_) std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale(std::locale::classic(), new CommaPunctuation));
  }
  ~DecimalCommaLocale() {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  // Whether the C library's locale could be switched (the C++ one always is).
  bool CLocaleActive() const { return active_; }

 private:
  struct CommaPunctuation : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  bool active_ = false;
};
