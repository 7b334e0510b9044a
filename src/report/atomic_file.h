#pragma once
// Files written whole or not at all: the new contents go to a temporary file
// beside the target, which replaces the target only once every byte is
// written (QSaveFile). A failed, refused or interrupted save leaves the
// previous file exactly as it was.
#include <QIODevice>
#include <QString>
#include <functional>
#include <string>

namespace kestrava {

// write fills the device; returning false abandons the save. An exception
// from write abandons it too, and passes on. Returns an empty text, or why
// the file could not be written ("No such file or directory").
std::string SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write);
std::string SaveFileAtomically(const QString& path, const std::string& contents);

}  // namespace kestrava
