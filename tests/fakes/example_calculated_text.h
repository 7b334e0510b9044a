#pragma once
// The text Calculate writes for the built-in example under the default layer
// model (50, 10, 80 ohm.m over 9 m and 45 m), computed independently of this
// program. Shared by the command tests of the core and of the window.

#include <string>
#include <vector>

namespace kestrava {

inline const std::vector<std::string> kExampleCalculated = {
    "26",
    "      5.0     49.24     48.82 ", "      6.3     48.45     47.79 ", "      7.9     47.09     46.04 ",
    "     10.0     44.70     43.09 ", "     12.6     41.05     38.79 ", "     15.8     36.11     33.31 ",
    "     20.0     29.90     26.90 ", "     25.1     23.80     21.12 ", "     31.6     18.61     16.69 ",
    "     39.8     15.19     14.15 ", "     50.1     13.65     13.36 ", "     63.1     13.64     13.92 ",
    "     79.4     14.80     15.53 ", "    100.0     16.91     18.03 ", "    125.9     19.83     21.28 ",
    "    158.5     23.43     25.16 ", "    199.5     27.60     29.55 ", "    251.2     32.25     34.38 ",
    "    316.2     37.26     39.53 ", "    398.1     42.54     44.88 ", "    501.2     47.92     50.25 ",
    "    631.0     53.23     55.46 ", "    794.3     58.27     60.33 ", "   1000.0     62.89     64.70 ",
    "   1260.0     66.95     68.47 ", "   1580.0     70.29     71.51 ",
};

}  // namespace kestrava
