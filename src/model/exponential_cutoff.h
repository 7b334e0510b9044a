#pragma once
// Where the transforms' recurrences stop calling std::exp.

namespace kestrava {

// Below this exponent e^x is less than half the smallest subnormal double, so
// std::exp returns exactly +0. Not calling it there changes no value (only the
// unwatched underflow flag), and at short spacings thick layers put a third or
// more of all kernel samples in that range. Shared by every recurrence over
// the layers (the 70-coefficient filter, the accurate engine, the Jacobian)
// so that they agree bit for bit on which samples they skip.
inline constexpr double kExpIsZeroBelow = -746.0;

}  // namespace kestrava
