#pragma once
// One layer of the Interpretation page's parameter table as the user left
// it: texts and flags, read as numbers only when a fit asks for them. The
// page, the document and the project file all hold rows like this.
#include <string>

namespace kestrava {

// The half-space's row has no thickness: its thickness text and flag are
// not read.
struct ParameterRow {
  std::string resistivity;
  bool resistivityFixed = false;
  std::string thickness;
  bool thicknessFixed = false;

  friend bool operator==(const ParameterRow&, const ParameterRow&) = default;
};

}  // namespace kestrava
