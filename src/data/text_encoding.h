#pragma once
// The bytes of a sounding file as UTF-8 text. Windows programs (Notepad,
// spreadsheets' "Unicode text") save UTF-16 with a byte-order mark; read as
// bytes such a file is a NUL between every character, and every line would be
// refused for reasons its user cannot see.
#include <string>
#include <string_view>

namespace kestrava {

// The contents without a UTF-8 byte-order mark; UTF-16 with a byte-order
// mark (little or big endian) converted to UTF-8. Throws SoundingFileRefused
// (sounding_refusal.h) for UTF-16 that is cut short or holds an unpaired
// surrogate, naming its line, and for text that looks like UTF-16 without a
// byte-order mark (NULs between characters), which cannot be told apart
// from binary data with certainty.
// The result views into contents where nothing was converted, else into
// storage, so a UTF-8 file is not copied.
std::string_view Utf8Text(std::string_view contents, std::string& storage);

}  // namespace kestrava
