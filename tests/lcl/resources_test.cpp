// The program's resource list: entries found by name in any letter case,
// the first of a name winning.

#include "lcl/resources.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourceList, FindsAnEntryByNameInAnyLetterCase) {
  lcl::TLResourceList list;
  list.Add("tplotpanel", "XPM", "/* XPM */");
  list.Add("TForm1", "FORMDATA", "form");
  list.Add("TPLOTPANEL", "XPM", "later");

  const lcl::TLResource* found = list.Find("TPlotPanel");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Name, "tplotpanel");
  EXPECT_EQ(found->ValueType, "XPM");
  EXPECT_EQ(found->Value, "/* XPM */");
  EXPECT_EQ(list.Find("tform1")->ValueType, "FORMDATA");
  EXPECT_EQ(list.Find("tplotpane"), nullptr);
  EXPECT_EQ(list.Count(), 3);
}

TEST(ResourceList, TheProgramHasOneList) { EXPECT_EQ(&lcl::LazarusResources(), &lcl::LazarusResources()); }

}  // namespace
