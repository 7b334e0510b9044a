#include "app/control_ports.h"

#include "data/text_lines.h"

namespace kestrava {

std::vector<std::string> MemoTextAdapter::Lines() const { return SplitTextLines(memo_.Lines().Text()); }

void MemoTextAdapter::SetLines(std::vector<std::string> lines) { memo_.Lines().Assign(lines); }

}  // namespace kestrava
