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
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "data/station_details.h"
#include "model/electrode_spacing.h"

namespace kestrava {

// The array a sounding was measured with. A Wenner point of spacing a is
// stored as what it is, AB/2 = 1.5 a and MN/2 = 0.5 a; the array only says
// how to show it (by a, not AB/2 and MN/2). The other arrays keep each
// point's four electrode distances (model/electrode_spacing.h), and the
// spacing a and separation n they were given by, where they were: a
// dipole-dipole or pole-dipole point by a and n, a pole-pole point by a, a
// General point by its distances AM, AN, BM and BN alone. Their AB2 is the
// curve's abscissa, the mean of the point's electrode distances.
enum class ElectrodeArray { Schlumberger, Wenner, DipoleDipole, PoleDipole, PolePole, General };

// Whether the array's points are four-electrode points (not described by
// AB/2 and MN/2).
inline bool IsFourElectrodeArray(ElectrodeArray array) noexcept {
  return array != ElectrodeArray::Schlumberger && array != ElectrodeArray::Wenner;
}

// How messages name an array: "Schlumberger", "Wenner", "dipole-dipole",
// "pole-dipole", "pole-pole", "general four-electrode".
const char* ElectrodeArrayName(ElectrodeArray array) noexcept;
// The word files and the command line use: "schlumberger", "wenner",
// "dipole-dipole", "pole-dipole", "pole-pole", "general"; and back (exact
// words, nothing for any other).
const char* ElectrodeArrayKey(ElectrodeArray array) noexcept;
std::optional<ElectrodeArray> ElectrodeArrayWithKey(std::string_view key) noexcept;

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
  ElectrodeSpacing Spacing(int point) const noexcept {
    if (!fourElectrode_.empty()) return fourElectrode_[Index(point)];
    return {AB2(point), MN2(point)};
  }
  // The spacing a and separation n of a dipole-dipole, pole-dipole or
  // pole-pole point (n is 0 for pole-pole); 0 for the other arrays.
  double SpacingA(int point) const noexcept { return spacingA_.empty() ? 0.0 : spacingA_[Index(point)]; }
  double SeparationN(int point) const noexcept { return separationN_.empty() ? 0.0 : separationN_[Index(point)]; }
  // Whether any point has a finite MN/2.
  bool HasMN2() const noexcept { return !mn2_.empty(); }
  // The relative error of the measured value in percent; 0 where unknown.
  double ErrorPercent(int point) const noexcept { return errorPercent_.empty() ? 0.0 : errorPercent_[Index(point)]; }
  // Whether the data carry an error for their points.
  bool HasErrors() const noexcept { return !errorPercent_.empty(); }
  // The measured apparent chargeability (time-domain IP) in mV/V; 0 where the
  // data carry none. Kept beside the resistivity so a chargeability sounding
  // is fitted, saved and reported from the same points.
  double Chargeability(int point) const noexcept { return chargeability_.empty() ? 0.0 : chargeability_[Index(point)]; }
  bool HasChargeability() const noexcept { return !chargeability_.empty(); }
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
  void SetChargeability(std::vector<double> millivoltsPerVolt);
  void SetArray(ElectrodeArray array) noexcept { array_ = array; }
  // Makes every point a four-electrode point of `array` (IsFourElectrodeArray):
  // spacing[point] its geometry, whose ab2 must be the point's AB2; a and n
  // (may be empty) what the points were given by. Columns of Count() + 1
  // elements as above; clears MN/2. Throws std::invalid_argument otherwise.
  void SetFourElectrodeGeometry(ElectrodeArray array, std::vector<ElectrodeSpacing> spacing,
                                std::vector<double> a = {}, std::vector<double> n = {});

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
  std::vector<double> chargeability_;
  // Empty while every point is used (char, not bool, for plain element access).
  std::vector<char> used_;
  ElectrodeArray array_ = ElectrodeArray::Schlumberger;
  // Empty but for the four-electrode arrays.
  std::vector<ElectrodeSpacing> fourElectrode_;
  std::vector<double> spacingA_;
  std::vector<double> separationN_;
  StationDetails station_;
};

}  // namespace kestrava
