#pragma once
// The program's list of named resources: small texts (pictures in a text
// format, say) that modules register at start and others look up by name.
// Names match regardless of letter case, as resource names do on the
// platforms the program comes from; the first entry of a name wins.

#include <string>
#include <vector>

namespace lcl {

struct TLResource {
  std::string Name;
  std::string ValueType;  // "XPM", "PNG", ...
  std::string Value;
};

class TLResourceList {
 public:
  void Add(const std::string& name, const std::string& valueType, const std::string& value);
  // The entry of that name, or nullptr.
  const TLResource* Find(const std::string& name) const;
  int Count() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<TLResource> entries_;
};

// The one list of the program.
TLResourceList& LazarusResources();

}  // namespace lcl
