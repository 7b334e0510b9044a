#pragma once
// Files written whole or not at all: the new contents go to a temporary file
// beside the target, which replaces the target only once every byte is
// written and the disk has taken it (QSaveFile). A failed, refused or
// interrupted save leaves the previous file exactly as it was.
//
// Only regular files are replaced: a device, a FIFO, a socket or a folder
// at the path is refused, since putting a file in its place would destroy
// it. A symbolic link is followed: its target is replaced and the link stays.
#include <QIODevice>
#include <QString>
#include <functional>
#include <string>

namespace kestrava {

// write fills the device (a buffer in memory); returning false abandons the
// save. An exception from write abandons it too, and passes on. Returns an empty text, or why
// the file could not be written ("No space left on device").
std::string SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write);
std::string SaveFileAtomically(const QString& path, const std::string& contents);

}  // namespace kestrava
