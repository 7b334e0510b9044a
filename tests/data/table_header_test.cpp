#include "data/table_header.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrava {

namespace {

TEST(TableHeader, KnowsTheUsualSpellingsOfEachColumn) {
  const struct {
    const char* cell;
    std::optional<SoundingColumn> column;
  } cases[] = {
      {"AB/2", SoundingColumn::AB2},
      {"ab2", SoundingColumn::AB2},
      {"AB2 (m)", SoundingColumn::AB2},
      {"ab/2 [m]", SoundingColumn::AB2},
      {"AB_2", SoundingColumn::AB2},
      {"a", SoundingColumn::WennerA},
      {"A (m)", SoundingColumn::WennerA},
      {"rhoa", SoundingColumn::Rhoa},
      {"RHO_A", SoundingColumn::Rhoa},
      {"rho_app", SoundingColumn::Rhoa},
      {"app_res", SoundingColumn::Rhoa},
      {"App. Res. [Ohm.m]", SoundingColumn::Rhoa},
      {"rhoa (ohm.m)", SoundingColumn::Rhoa},
      {"\xCF\x81" "a", SoundingColumn::Rhoa},          // ρa
      {"\xCE\xA1" "_a (\xCE\xA9m)", SoundingColumn::Rhoa},  // Ρ_a (Ωm)
      {"rho", SoundingColumn::Rhoa},
      {"\xCF\x81", SoundingColumn::Rhoa},  // ρ
      {"Ra", SoundingColumn::Rhoa},
      {"Apparent resistivity", SoundingColumn::Rhoa},
      {"MN/2", SoundingColumn::MN2},
      {"mn2 [m]", SoundingColumn::MN2},
      {"err", SoundingColumn::ErrorPercent},
      {"Error %", SoundingColumn::ErrorPercent},
      {"error (%)", SoundingColumn::ErrorPercent},
      {"M (mV/V)", SoundingColumn::Chargeability},
      {"Ma", SoundingColumn::Chargeability},
      {"Chargeability [%]", SoundingColumn::Chargeability},
      // Names of other columns, and near misses that must not be taken.
      {"rhob", std::nullopt},
      {"r", std::nullopt},
      {"resistivity", std::nullopt},
      {"ab", std::nullopt},
      {"mn", std::nullopt},
      {"mx", std::nullopt},
      {"station", std::nullopt},
      {"(ab2)", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ColumnNamed(c.cell), c.column) << c.cell;
}

TEST(TableHeader, TakesTheSeparatorAndTheColumnsFromTheHeader) {
  const TableLayout semicolons = ReadTableHeader("Station;ρa (Ωm);V/I;AB/2 [m];err", 1, std::nullopt);
  EXPECT_EQ(semicolons.separator, CellSeparator::Semicolon);
  EXPECT_EQ(semicolons.width, 5u);
  EXPECT_EQ(semicolons.CellOf(SoundingColumn::Rhoa), 1u);
  EXPECT_EQ(semicolons.CellOf(SoundingColumn::AB2), 3u);
  EXPECT_EQ(semicolons.CellOf(SoundingColumn::ErrorPercent), 4u);
  EXPECT_FALSE(semicolons.CellOf(SoundingColumn::MN2));
  EXPECT_EQ(semicolons.array, ElectrodeArray::Schlumberger);

  // Units after a name stay with it when blanks separate the names.
  const TableLayout blanks = ReadTableHeader("  a [m]  rho_a (ohm m)  err % ", 1, ElectrodeArray::Wenner);
  EXPECT_EQ(blanks.separator, CellSeparator::Blanks);
  EXPECT_EQ(blanks.width, 3u);
  EXPECT_EQ(blanks.CellOf(SoundingColumn::WennerA), 0u);
  EXPECT_EQ(blanks.CellOf(SoundingColumn::Rhoa), 1u);
  EXPECT_EQ(blanks.CellOf(SoundingColumn::ErrorPercent), 2u);
  EXPECT_EQ(blanks.array, ElectrodeArray::Wenner);
}

}  // namespace

}  // namespace kestrava
