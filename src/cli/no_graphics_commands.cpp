// Built without Qt: no command draws.
#include "cli/graphics_commands.h"

namespace kestrava {

std::vector<AddCommandFunction> GraphicsCommands() { return {}; }

}  // namespace kestrava
