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

// Modules register from their static start-up code, before main runs.
const bool kRegisteredAtStart = [] {
  lcl::LazarusResources().Add("resources_test_picture", "XPM", "registered at start");
  return true;
}();

TEST(ResourceList, WhatAModuleRegistersAtStartIsFoundInTheProgramsListLater) {
  ASSERT_TRUE(kRegisteredAtStart);
  const lcl::TLResource* found = lcl::LazarusResources().Find("Resources_Test_Picture");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Value, "registered at start");
}

}  // namespace
