// Load with whatever a user might paste: counts beyond any text, lines of a
// megabyte, NUL and control characters, and numbers in forms the format
// does not have. Every text ends in its message with the held data set
// untouched, or in a data set of finite values; the text goes through the
// same line split as the window's text box.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "commands/example_commands.h"
#include "commands/plot_layers.h"
#include "commands/load_command.h"
#include "data/data_text.h"
#include "data/text_lines.h"
#include "fake_window.h"

namespace kestrava {

namespace {

using namespace std::string_literals;

const std::string kMegabyte(1 << 20, ' ');

struct HostileText {
  const char* name;
  std::string text;
  const char* message;  // empty: loads `points`
  std::vector<std::pair<double, double>> points = {};
};

std::vector<HostileText> Cases() {
  const std::string digits(1 << 20, '9');
  const std::string zeros(1 << 20, '0');
  return {
      {"count 2147483647", "2147483647\n5 6 7\n", DataTextMessage(DataTextError::LineCount)},
      {"count 99999999999", "99999999999\n5 6 7\n", DataTextMessage(DataTextError::NumberOfData)},
      {"count -2147483648", "-2147483648\n", DataTextMessage(DataTextError::NumberOfData)},
      {"count after a megabyte of zeros", zeros + "1\n5 6 7", "", {{5, 6}}},
      {"count after a megabyte of blanks", kMegabyte + "1\n5 6 7", "", {{5, 6}}},
      {"AB/2 of a megabyte of nines", "1\n" + digits + " 6 7", DataTextMessage(DataTextError::AB2)},
      {"rho_app of a megabyte of nines", "1\n5 " + digits + " 7", DataTextMessage(DataTextError::RhoApp)},
      {"a megabyte of blanks between the fields", "1\n" + kMegabyte + "5" + kMegabyte + "6" + kMegabyte + "7", "",
       {{5, 6}}},
      {"a third field of a megabyte", "1\n5 6 " + digits, "", {{5, 6}}},
      {"a megabyte mantissa worth exactly one", "1\n0." + zeros + "1e1048577 6 7", "", {{1, 6}}},
      {"a megabyte exponent", "1\n1e-" + digits + " 1e+" + digits + " 7", DataTextMessage(DataTextError::RhoApp)},
      {"NUL after the count", "1\0\n5 6 7"s, DataTextMessage(DataTextError::NumberOfData)},
      {"NUL as the count line", "\0\n5 6 7"s, DataTextMessage(DataTextError::NumberOfData)},
      {"NUL inside AB/2", "1\n5\0 6 7"s, DataTextMessage(DataTextError::AB2)},
      {"NUL as a separator", "1\n5\0006\0007"s, DataTextMessage(DataTextError::Lines)},
      {"control characters as separators", "1\n5\x01" "6\x1f" "7", DataTextMessage(DataTextError::Lines)},
      {"vertical tab and form feed as separators", "1\n5\v6\f7", DataTextMessage(DataTextError::Lines)},
      {"DEL in rho_app", "1\n5 6\x7f 7", DataTextMessage(DataTextError::RhoApp)},
      {"bytes that are not UTF-8", "1\n\xff\xfe 6 7", DataTextMessage(DataTextError::AB2)},
      {"lone carriage returns as line breaks", "2\r5 6 7\r8 9 10", "", {{5, 6}, {8, 9}}},
      {"1e400", "1\n1e400 6 7", DataTextMessage(DataTextError::AB2)},
      {"-1e400 as rho_app", "1\n5 -1e400 7", DataTextMessage(DataTextError::RhoApp)},
      {"1e-400 underflows to zero", "1\n1e-400 -1e-400 7", "", {{0, -0.0}}},
      {"nan", "1\nnan 6 7", DataTextMessage(DataTextError::AB2)},
      {"inf", "1\n5 inf 7", DataTextMessage(DataTextError::RhoApp)},
      {"infinity", "1\n5 -infinity 7", DataTextMessage(DataTextError::RhoApp)},
      {"0x10", "1\n0x10 6 7", DataTextMessage(DataTextError::AB2)},
      {"hexadecimal float", "1\n5 0x1p3 7", DataTextMessage(DataTextError::RhoApp)},
      {"1,5 splits into two fields", "1\n1,5 6", "", {{1, 5}}},
      {"+-1", "1\n+-1 6 7", DataTextMessage(DataTextError::AB2)},
      {"-+1", "1\n5 -+1 7", DataTextMessage(DataTextError::RhoApp)},
      {"two decimal points", "1\n1.2.3 6 7", DataTextMessage(DataTextError::AB2)},
      {"an exponent without digits", "1\n5 6e 7", DataTextMessage(DataTextError::RhoApp)},
      {"the largest double", "1\n1.7976931348623157e308 -1.7976931348623157e308 7", "",
       {{1.7976931348623157e308, -1.7976931348623157e308}}},
      {"just beyond the largest double", "1\n1.7976931348623159e308 6 7", DataTextMessage(DataTextError::AB2)},
  };
}

// The window after start: the example in memory, in red, and one blue point.
class HostileLoad : public ::testing::Test {
 protected:
  HostileLoad() {
    InstallExample(data, window);
    PlotExample(window);
    window.AddXY(5, 48.82L, kCalculatedColor, kCalculatedLayer);
  }

  FakeWindow window;
  TSoundingData data;
};

TEST_F(HostileLoad, EndsInTheMessageOfTheFirstBadLineOrInFiniteData) {
  for (const HostileText& c : Cases()) {
    SCOPED_TRACE(c.name);
    FakeWindow w = window;
    TSoundingData d = data;
    w.state.memo = SplitTextLines(c.text);
    const FakeWindowState before = w.state;
    const auto start = std::chrono::steady_clock::now();
    RunLoad(w, w, w, d);
    // A guard against a hang, not a speed figure: reading is linear in the
    // text, so each case takes milliseconds even under the sanitizers.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    if (*c.message != '\0') {
      FakeWindowState expected = before;
      expected.status = c.message;
      EXPECT_EQ(w.state, expected);
      EXPECT_EQ(d, data);
      continue;
    }
    EXPECT_EQ(w.state.status, "");
    ASSERT_EQ(d.Count(), static_cast<int>(c.points.size()));
    for (int i = 1; i <= d.Count(); ++i) {
      const auto& [ab2, rho] = c.points[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(d.AB2(i), ab2);
      EXPECT_EQ(d.Measured(i), rho);
      EXPECT_EQ(std::signbit(d.Measured(i)), std::signbit(rho));
    }
    EXPECT_EQ(w.Layer(kMeasuredLayer).size(), c.points.size());
    EXPECT_TRUE(w.Layer(kCalculatedLayer).empty());
  }
}

}  // namespace

}  // namespace kestrava
