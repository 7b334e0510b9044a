#pragma once
// TSoundingData: the data set in memory. Points are numbered from 1 to
// Count(), each with its half-spacing AB/2 (m), the measured apparent
// resistivity and the calculated one (ohm.m, 0 until a calculation).
//
// A sounding read from a file may say more about each point than the window's
// data text can: the half-spacing MN/2 of the potential electrodes (a field
// sounding is measured with a finite MN), the relative error of the measured
// value, and the array it was measured with. Where a data set says nothing,
// MN/2 is 0 (the ideal Schlumberger array, MN -> 0), the error unknown and
// the array Schlumberger: exactly the data set the data text gives.
//
// It also carries its station details (station_details.h), so wherever the
// data go (the project, the report, the exported tables) the station goes
// with them.
#include <cassert>
#include <utility>
#include <vector>

#include "data/station_details.h"
#include "model/electrode_spacing.h"

namespace kestrava {

// The array a sounding was measured with. A Wenner point of spacing a is
// stored as what it is, AB/2 = 1.5 a and MN/2 = 0.5 a; the array only says
// how to show it (by a, not AB/2 and MN/2).
enum class ElectrodeArray { Schlumberger, Wenner };

class TSoundingData {
 public:
  // No points.
  TSoundingData() = default;

  // Takes the two columns as arrays of Count() + 1 elements whose element 0
  // carries no data; every calculated value starts at 0, every MN/2 at 0 and
  // every error unknown. Throws std::invalid_argument if the arrays are empty
  // or differ in length.
  TSoundingData(std::vector<double> ab2, std::vector<double> measured);

  int Count() const noexcept { return static_cast<int>(ab2_.size()) - 1; }

  // point in 1 ... Count().
  double AB2(int point) const noexcept { return ab2_[Index(point)]; }
  double Measured(int point) const noexcept { return measured_[Index(point)]; }
  double Calculated(int point) const noexcept { return calculated_[Index(point)]; }
  void SetCalculated(int point, double ohmMetres) noexcept { calculated_[Index(point)] = ohmMetres; }

  // MN/2 in metres; 0 for the ideal array (MN -> 0).
  double MN2(int point) const noexcept { return mn2_.empty() ? 0.0 : mn2_[Index(point)]; }
  // Where the point's electrodes stand, as the forward model takes them.
  ElectrodeSpacing Spacing(int point) const noexcept { return {AB2(point), MN2(point)}; }
  // Whether any point has a finite MN/2.
  bool HasMN2() const noexcept { return !mn2_.empty(); }
  // The relative error of the measured value in percent; 0 where unknown.
  double ErrorPercent(int point) const noexcept { return errorPercent_.empty() ? 0.0 : errorPercent_[Index(point)]; }
  // Whether the data carry an error for their points.
  bool HasErrors() const noexcept { return !errorPercent_.empty(); }
  ElectrodeArray Array() const noexcept { return array_; }

  // Whether the point takes part in fits. A point left out stays in the data
  // (drawn, listed, calculated) but counts in no misfit: the interpreter's
  // way of setting a bad reading aside without losing it.
  bool Used(int point) const noexcept { return used_.empty() || used_[Index(point)] != 0; }
  void SetUsed(int point, bool used);
  // Whether any point is left out, and how many take part.
  bool HasUnused() const noexcept { return !used_.empty(); }
  int UsedCount() const noexcept;

  // Columns of Count() + 1 elements, element 0 unused, as the constructor
  // takes them; an all-zero column is the same as none. Throw
  // std::invalid_argument for a column of another length.
  void SetMN2(std::vector<double> mn2);
  void SetErrorPercent(std::vector<double> errorPercent);
  void SetArray(ElectrodeArray array) noexcept { array_ = array; }

  const StationDetails& Station() const noexcept { return station_; }
  void SetStation(StationDetails station) { station_ = std::move(station); }

  friend bool operator==(const TSoundingData&, const TSoundingData&) = default;

 private:
  std::size_t Index(int point) const noexcept {
    assert(point >= 1 && point <= Count());
    return static_cast<std::size_t>(point);
  }
  std::vector<double> CheckedColumn(std::vector<double> column, const char* name) const;

  std::vector<double> ab2_{0.0};
  std::vector<double> measured_{0.0};
  std::vector<double> calculated_{0.0};
  // Empty while no point has one, so the data text's data sets stay as small
  // and as equal as they always were.
  std::vector<double> mn2_;
  std::vector<double> errorPercent_;
  // Empty while every point is used (char, not bool, for plain element access).
  std::vector<char> used_;
  ElectrodeArray array_ = ElectrodeArray::Schlumberger;
  StationDetails station_;
};

}  // namespace kestrava
