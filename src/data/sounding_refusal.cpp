#include "data/sounding_refusal.h"

namespace kestrava {

namespace {

constexpr std::size_t kLongestQuote = 32;

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string QuotedValue(std::string_view value) {
  std::size_t length = value.size();
  if (length > kLongestQuote) {
    length = kLongestQuote;
    while (length > 0 && IsUtf8Continuation(value[length])) --length;
  }
  std::string quoted = "'";
  for (const char c : value.substr(0, length))
    quoted += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  if (length < value.size()) quoted += "...";
  return quoted + "'";
}

}  // namespace kestrava
