#include "safe_io/file_size_limit.h"

#include <csignal>

namespace kestrava {

void IgnoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace kestrava
