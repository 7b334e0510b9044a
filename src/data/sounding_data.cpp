#include "data/sounding_data.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace kestrava {

namespace {

struct ArrayWords {
  ElectrodeArray array;
  const char* name;
  const char* key;
};

constexpr ArrayWords kArrayWords[] = {
    {ElectrodeArray::Schlumberger, "Schlumberger", "schlumberger"},
    {ElectrodeArray::Wenner, "Wenner", "wenner"},
    {ElectrodeArray::DipoleDipole, "dipole-dipole", "dipole-dipole"},
    {ElectrodeArray::PoleDipole, "pole-dipole", "pole-dipole"},
    {ElectrodeArray::PolePole, "pole-pole", "pole-pole"},
    {ElectrodeArray::General, "general four-electrode", "general"},
};

}  // namespace

const char* ElectrodeArrayName(ElectrodeArray array) noexcept {
  for (const ArrayWords& words : kArrayWords)
    if (words.array == array) return words.name;
  return "";
}

const char* ElectrodeArrayKey(ElectrodeArray array) noexcept {
  for (const ArrayWords& words : kArrayWords)
    if (words.array == array) return words.key;
  return "";
}

std::optional<ElectrodeArray> ElectrodeArrayWithKey(std::string_view key) noexcept {
  for (const ArrayWords& words : kArrayWords)
    if (key == words.key) return words.array;
  return std::nullopt;
}

TSoundingData::TSoundingData(std::vector<double> ab2, std::vector<double> measured)
    : ab2_(std::move(ab2)), measured_(std::move(measured)) {
  if (ab2_.empty() || ab2_.size() != measured_.size() ||
      ab2_.size() - 1 > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw std::invalid_argument("the AB/2 and measured columns must have the same length");
  calculated_.assign(ab2_.size(), 0.0);
}

std::vector<double> TSoundingData::CheckedColumn(std::vector<double> column, const char* name) const {
  if (column.size() != ab2_.size())
    throw std::invalid_argument(std::string("the ") + name + " column must have as many points as AB/2");
  // Element 0 carries no data; points without a value keep 0.
  const bool none = std::all_of(column.begin() + 1, column.end(), [](double v) { return v == 0.0; });
  if (none) return {};
  column[0] = 0.0;
  return column;
}

void TSoundingData::SetMN2(std::vector<double> mn2) { mn2_ = CheckedColumn(std::move(mn2), "MN/2"); }

void TSoundingData::SetErrorPercent(std::vector<double> errorPercent) {
  errorPercent_ = CheckedColumn(std::move(errorPercent), "error");
}

void TSoundingData::SetChargeability(std::vector<double> millivoltsPerVolt) {
  chargeability_ = CheckedColumn(std::move(millivoltsPerVolt), "chargeability");
}

void TSoundingData::SetFourElectrodeGeometry(ElectrodeArray array, std::vector<ElectrodeSpacing> spacing,
                                             std::vector<double> a, std::vector<double> n) {
  if (!IsFourElectrodeArray(array)) throw std::invalid_argument("Schlumberger and Wenner points have no four-electrode geometry");
  if (spacing.size() != ab2_.size() || (!a.empty() && a.size() != ab2_.size()) || (!n.empty() && n.size() != ab2_.size()))
    throw std::invalid_argument("the geometry columns must have as many points as AB/2");
  for (std::size_t i = 1; i < spacing.size(); ++i)
    if (!spacing[i].IsFourElectrode() || spacing[i].ab2 != ab2_[i])
      throw std::invalid_argument("a four-electrode point's abscissa must be its AB/2");
  spacing[0] = ElectrodeSpacing{};
  if (!a.empty()) a[0] = 0.0;
  if (!n.empty()) n[0] = 0.0;
  array_ = array;
  mn2_.clear();
  fourElectrode_ = std::move(spacing);
  spacingA_ = std::move(a);
  separationN_ = std::move(n);
}

void TSoundingData::SetUsed(int point, bool used) {
  if (used_.empty()) {
    if (used) return;
    used_.assign(ab2_.size(), 1);
  }
  used_[Index(point)] = used ? 1 : 0;
  // Back to the empty column once every point is in again, so a data set
  // compares equal to the one that never left a point out.
  if (std::all_of(used_.begin() + 1, used_.end(), [](char u) { return u != 0; })) used_.clear();
}

int TSoundingData::UsedCount() const noexcept {
  if (used_.empty()) return Count();
  return static_cast<int>(std::count(used_.begin() + 1, used_.end(), char{1}));
}

}  // namespace kestrava
