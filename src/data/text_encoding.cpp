#include "data/text_encoding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "data/sounding_refusal.h"

namespace kestrava {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

void AppendUtf8(std::string& text, std::uint32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The line a message names: one more than the line breaks converted so far.
int LineOf(const std::string& converted) {
  int line = 1;
  for (std::size_t i = 0; i < converted.size(); ++i)
    if (converted[i] == '\n' || (converted[i] == '\r' && (i + 1 == converted.size() || converted[i + 1] != '\n')))
      ++line;
  return line;
}

std::string FromUtf16(std::string_view units, bool bigEndian) {
  const auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto first = static_cast<unsigned char>(units[i]);
    const auto second = static_cast<unsigned char>(units[i + 1]);
    return bigEndian ? (first << 8 | second) : (second << 8 | first);
  };
  std::string text;
  text.reserve(units.size());
  std::size_t i = 0;
  for (; i + 1 < units.size(); i += 2) {
    const std::uint32_t code = unit(i);
    if (code >= 0xD800 && code <= 0xDBFF && i + 3 < units.size()) {
      const std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(text, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (code >= 0xD800 && code <= 0xDFFF)
      RefuseSoundingFile(LineOf(text), 0, "the UTF-16 text holds an unpaired surrogate; expected UTF-8 or UTF-16 text");
    AppendUtf8(text, code);
  }
  if (i < units.size())
    RefuseSoundingFile(LineOf(text), 0, "the UTF-16 text ends in half a character; expected UTF-8 or UTF-16 text");
  return text;
}

// Latin text in UTF-16 without a mark: a NUL beside every character of its
// start, on the same side each time. Sounding files hold no NUL otherwise,
// and a run of NULs in a text is no such pattern.
bool LooksLikeUtf16(std::string_view contents) {
  const std::string_view start = contents.substr(0, std::min<std::size_t>(contents.size(), 64) & ~std::size_t{1});
  if (start.size() < 4) return false;
  const auto nulOn = [&](std::size_t side) {
    for (std::size_t i = 0; i < start.size(); ++i)
      if ((start[i] == '\0') != (i % 2 == side)) return false;
    return true;
  };
  return nulOn(0) || nulOn(1);
}

}  // namespace

std::string_view Utf8Text(std::string_view contents, std::string& storage) {
  if (contents.starts_with(kUtf8Mark)) return contents.substr(kUtf8Mark.size());
  if (contents.starts_with(kUtf16LittleMark)) return storage = FromUtf16(contents.substr(2), false);
  if (contents.starts_with(kUtf16BigMark)) return storage = FromUtf16(contents.substr(2), true);
  if (LooksLikeUtf16(contents))
    RefuseSoundingFile(1, 0,
                       "the file looks like UTF-16 text without a byte-order mark; expected UTF-8, or UTF-16 with a "
                       "byte-order mark");
  return contents;
}

}  // namespace kestrava
