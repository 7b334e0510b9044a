#pragma once
// What the drawing commands share: the -o file they write, whole or not at
// all, and how their pages name the data.
#include <CLI/CLI.hpp>
#include <QIODevice>
#include <QSize>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace kestrava {

// Declares -o,--output FILE (required) on command; "-" is standard output.
void AddOutputOption(CLI::App& command, std::string& path, const char* what);

// Writes path through write (false: the contents could not be made). "-"
// and /dev/stdout put the bytes on out, the command's standard output.
// Anything else is replaced whole or not at all, and never where it is not a
// regular file. Throws CommandError naming the file and the reason; the
// file before stays as it was.
void WriteOutputFile(const std::string& path, std::ostream& out, const std::function<bool(QIODevice&)>& write);

// The input as a page names it: the file's name without its folders, or
// "standard input".
std::string DataNameOnPage(const std::string& inputPath);

// "WIDTHxHEIGHT" in pixels, each from its least to 10000; empty otherwise.
std::optional<QSize> ParseImageSize(std::string_view text, QSize least);

// Now, as a page dates itself.
std::string DateOnPage();

}  // namespace kestrava
