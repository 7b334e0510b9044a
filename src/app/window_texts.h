#pragma once
// Texts the window builds from the signature constants (signature.h).

#include <string>
#include <string_view>
#include <vector>

namespace kestrava {

// One blank, then the name or address: how the signature and the status bar
// show them.
std::string AuthorNameText();
std::string ContactText();

// " Kestrava, free 1-D DC Resistivity modeling from www." followed by the
// domain of the contact address (what follows its at sign).
std::string MainWindowCaption(std::string_view contactAddress);

// The lines of the disclaimer: greeting, purpose, and the signature, which
// begins with the author-name text.
std::vector<std::string> DisclaimerLines(const std::string& authorNameText);

}  // namespace kestrava
