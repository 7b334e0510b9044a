#include "lcl/resources.h"

#include <algorithm>
#include <cctype>

namespace lcl {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

void TLResourceList::Add(const std::string& name, const std::string& valueType, const std::string& value) {
  entries_.push_back({name, valueType, value});
}

const TLResource* TLResourceList::Find(const std::string& name) const {
  for (const TLResource& entry : entries_)
    if (SameName(entry.Name, name)) return &entry;
  return nullptr;
}

TLResourceList& LazarusResources() {
  // Built on first use, so modules may register from their static start-up
  // code in any order.
  static TLResourceList list;
  return list;
}

}  // namespace lcl
