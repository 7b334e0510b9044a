#pragma once
// A file size limit (ulimit -f) meets a write with SIGXFSZ, whose default
// ends the process: the window would go down with every unsaved change, and
// kestrava-cli without a word. Both programs ignore it from their start, so
// the write fails with EFBIG ("File too large") instead and the save that
// made it reports the failure, the old file kept. Plain C++ on POSIX.

namespace kestrava {

// Sets SIGXFSZ to be ignored for the whole process. Called once, first thing
// at each program's start.
void IgnoreFileSizeLimitSignal();

}  // namespace kestrava
