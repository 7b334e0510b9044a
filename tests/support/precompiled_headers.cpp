// Nothing to compile: this library carries the precompiled GoogleTest and
// standard headers that every plain test binary reuses, so they are parsed
// once for the whole suite instead of once per test file.
