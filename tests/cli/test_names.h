#pragma once
// GoogleTest names for table rows: a row's description with every character
// that may not stand in a test name replaced by '_'.
#include <cctype>
#include <string>

namespace kestrava::test {

inline std::string TestNameOf(const char* description) {
  std::string name;
  for (const char* p = description; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

}  // namespace kestrava::test
