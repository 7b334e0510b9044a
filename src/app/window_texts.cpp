#include "app/window_texts.h"

#include "app/signature.h"

namespace kestrava {

std::string AuthorNameText() { return " " + std::string(kAuthorName); }

std::string ContactText() { return " " + std::string(kContactAddress); }

std::string MainWindowCaption(std::string_view contactAddress) {
  const std::size_t at = contactAddress.find('@');
  const std::string_view domain = at == std::string_view::npos ? contactAddress : contactAddress.substr(at + 1);
  return " Kestrava, free 1-D DC Resistivity modeling from www." + std::string(domain);
}

std::vector<std::string> DisclaimerLines(const std::string& authorNameText) {
  std::vector<std::string> lines = {
      "Dear friends, colleagues, and geothermal people.",
      "",
      "Kestrava is a free software intended for exercise on DC Resistivity, Schlumberger Array. Users bear "
      "their own risk, when the software is used beyond the stated condition. Comments welcome.",
      "",
      authorNameText,
  };
  lines.insert(lines.end(), kSignatureLines.begin(), kSignatureLines.end());
  return lines;
}

}  // namespace kestrava
