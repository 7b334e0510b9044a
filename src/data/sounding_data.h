#pragma once
// TSoundingData: the data set in memory. Points are numbered from 1 to
// Count(), each with its half-spacing AB/2 (m), the measured apparent
// resistivity and the calculated one (ohm.m, 0 until a calculation).
#include <cassert>
#include <vector>

namespace kestrava {

class TSoundingData {
 public:
  // No points.
  TSoundingData() = default;

  // Takes the two columns as arrays of Count() + 1 elements whose element 0
  // carries no data; every calculated value starts at 0. Throws
  // std::invalid_argument if the arrays are empty or differ in length.
  TSoundingData(std::vector<double> ab2, std::vector<double> measured);

  int Count() const noexcept { return static_cast<int>(ab2_.size()) - 1; }

  // point in 1 ... Count().
  double AB2(int point) const noexcept { return ab2_[Index(point)]; }
  double Measured(int point) const noexcept { return measured_[Index(point)]; }
  double Calculated(int point) const noexcept { return calculated_[Index(point)]; }
  void SetCalculated(int point, double ohmMetres) noexcept { calculated_[Index(point)] = ohmMetres; }

  friend bool operator==(const TSoundingData&, const TSoundingData&) = default;

 private:
  std::size_t Index(int point) const noexcept {
    assert(point >= 1 && point <= Count());
    return static_cast<std::size_t>(point);
  }

  std::vector<double> ab2_{0.0};
  std::vector<double> measured_{0.0};
  std::vector<double> calculated_{0.0};
};

}  // namespace kestrava
