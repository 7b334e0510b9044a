#include "model/accurate_sounding_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "exact_soundings.h"
#include "layer_models.h"
#include "model/accurate_apparent_resistivity.h"
#include "model/electrode_spacing.h"
#include "model/floating_point_check.h"

namespace kestrava {
namespace {

using test::Model;

double Relative(double value, double reference) { return std::fabs(value - reference) / std::fabs(reference); }

// Spacings at `perDecade` to a decade from `from` over `decades` decades,
// starting off the filter's grid.
std::vector<ElectrodeSpacing> IdealSpacings(double from, int perDecade, int decades) {
  std::vector<ElectrodeSpacing> spacings;
  for (int i = 0; i <= perDecade * decades; ++i)
    spacings.push_back(ElectrodeSpacing{from * std::pow(10.0, static_cast<double>(i) / perDecade)});
  return spacings;
}

// The curve against the same points one by one, value and log-gradient.
void ExpectMatchesPointByPoint(const TLayerModel& model, const std::vector<ElectrodeSpacing>& spacings,
                               double tolerance) {
  const AccurateSoundingCurve curve(spacings);
  const std::size_t parameters = static_cast<std::size_t>(2 * model.LayerCount() - 1);
  std::vector<double> values(spacings.size());
  std::vector<double> gradients(spacings.size() * parameters);
  curve.CalculateWithLogGradient(model, values, gradients);
  std::vector<double> valuesOnly(spacings.size());
  curve.Calculate(model, valuesOnly);
  std::vector<double> expectedGradient(parameters);
  for (std::size_t p = 0; p < spacings.size(); ++p) {
    const double expected = AccurateApparentResistivityAndLogGradient(model, spacings[p], expectedGradient);
    EXPECT_LT(Relative(values[p], expected), tolerance) << "point " << p << ", AB/2 " << spacings[p].ab2;
    EXPECT_EQ(valuesOnly[p], values[p]) << "point " << p;
    // Relative to the largest derivative at the point (and to 1, the size of
    // a log-gradient): a parameter the spacing cannot see has a derivative
    // near 0 with no relative meaning.
    double scale = 1.0;
    for (const double g : expectedGradient) scale = std::max(scale, std::fabs(g));
    for (std::size_t j = 0; j < parameters; ++j)
      EXPECT_LT(std::fabs(gradients[p * parameters + j] - expectedGradient[j]), tolerance * scale)
          << "point " << p << ", AB/2 " << spacings[p].ab2 << ", parameter " << j;
  }
}

TEST(AccurateSoundingCurve, AgreesWithThePointByPointEngineOnTwoLayersOfEveryContrast) {
  // Conductive and resistive bases 1e-6 ... 1e6 times the top, AB/2 from a
  // hundredth to a thousand top thicknesses at 13 to a decade (off the
  // filter's grid of about 18.6): the steepest curves a conductive base
  // draws are where interpolating the transform is hardest.
  for (int decade = -6; decade <= 6; ++decade) {
    const TLayerModel model = Model({100, 100 * std::pow(10.0, decade)}, {5});
    ExpectMatchesPointByPoint(model, IdealSpacings(0.05, 13, 5), 1e-7);
  }
}

TEST(AccurateSoundingCurve, AgreesWithThePointByPointEngineOnLayeredEarthsAndArrays) {
  const TLayerModel models[] = {
      Model({50, 10, 80}, {9, 45}),
      Model({1000, 1, 1000}, {2, 3}),
      Model({20, 2000, 10, 500}, {1.5, 10, 60}),
      Model({300, 3, 3000, 30, 0.3}, {3, 8, 20, 90}),
      Model({10, 40, 15, 120, 60, 8}, {1, 4, 12, 30, 150}),
      Model({80, 10, 250, 40, 1000, 20, 150}, {0.8, 2.5, 6, 15, 40, 120}),
  };
  // Field spacings (1, 1.5, 2, 3, 4, 5, 6, 8 a decade), a sounding of one
  // point, finite MN/2, Wenner and dipole-dipole points among ideal ones (those
  // are computed one by one), and the same AB/2 twice.
  std::vector<ElectrodeSpacing> field;
  for (const double decade : {1.0, 10.0, 100.0})
    for (const double s : {1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0}) field.push_back(ElectrodeSpacing{s * decade});
  const std::vector<std::vector<ElectrodeSpacing>> arrays = {
      field,
      IdealSpacings(1, 6, 3),
      {ElectrodeSpacing{7.3}},
      {ElectrodeSpacing{2}, ElectrodeSpacing{5, 0.5}, ElectrodeSpacing{15, 5}, ElectrodeSpacing{20},
       DipoleDipoleSpacing(5, 3), ElectrodeSpacing{20}, ElectrodeSpacing{40, 1e-4}},
  };
  // A smooth model's many thin layers, 3 to 3000 ohm.m.
  TLayerModel smooth(24);
  for (int i = 1; i <= 24; ++i) {
    smooth.SetResistivity(i, 3 * std::pow(10.0, 3 * std::fabs(std::sin(i / 4.0))));
    smooth.SetThickness(i, i < 24 ? 0.5 * std::pow(1.3, i) : kHalfSpaceThickness);
  }
  for (const std::vector<ElectrodeSpacing>& spacings : arrays) {
    for (const TLayerModel& model : models) ExpectMatchesPointByPoint(model, spacings, 1e-7);
    ExpectMatchesPointByPoint(smooth, spacings, 1e-7);
  }
}

TEST(AccurateSoundingCurve, MatchesTheTwoLayerImageSeriesAtEveryContrast) {
  const std::vector<ElectrodeSpacing> spacings = IdealSpacings(0.05, 4, 5);
  const AccurateSoundingCurve curve(spacings);
  std::vector<double> values(spacings.size());
  for (int decade = -6; decade <= 6; ++decade) {
    const double ratio = std::pow(10.0, decade);
    curve.Calculate(Model({100, 100 * ratio}, {5}), values);
    for (std::size_t p = 0; p < spacings.size(); ++p) {
      const double exact = static_cast<double>(exact::TwoLayerSchlumberger(100, 100 * ratio, 5, spacings[p].ab2));
      EXPECT_LT(Relative(values[p], exact), 1e-7) << "rho2/rho1 " << ratio << ", AB/2 " << spacings[p].ab2;
    }
  }
}

TEST(AccurateSoundingCurve, GradientMatchesCentralDifferences) {
  const TLayerModel model = Model({300, 3, 3000, 30, 0.3}, {3, 8, 20, 90});
  const std::vector<ElectrodeSpacing> spacings = IdealSpacings(0.7, 6, 4);
  const AccurateSoundingCurve curve(spacings);
  const std::size_t parameters = 9;
  std::vector<double> values(spacings.size());
  std::vector<double> gradients(spacings.size() * parameters);
  curve.CalculateWithLogGradient(model, values, gradients);
  // Truncation of order step^2 (1e-8), rounding of order 1e-16 / step.
  const double step = 1e-4;
  std::vector<double> up(spacings.size());
  std::vector<double> down(spacings.size());
  for (std::size_t j = 0; j < parameters; ++j) {
    const bool resistivity = j < 5;
    const int layer = resistivity ? static_cast<int>(j) + 1 : static_cast<int>(j) - 4;
    TLayerModel plus = model;
    TLayerModel minus = model;
    if (resistivity) {
      plus.SetResistivity(layer, model.Resistivity(layer) * std::exp(step));
      minus.SetResistivity(layer, model.Resistivity(layer) * std::exp(-step));
    } else {
      plus.SetThickness(layer, model.Thickness(layer) * std::exp(step));
      minus.SetThickness(layer, model.Thickness(layer) * std::exp(-step));
    }
    curve.Calculate(plus, up);
    curve.Calculate(minus, down);
    for (std::size_t p = 0; p < spacings.size(); ++p) {
      double scale = 0.0;
      for (std::size_t k = 0; k < parameters; ++k) scale = std::max(scale, std::fabs(gradients[p * parameters + k]));
      EXPECT_NEAR(gradients[p * parameters + j], (std::log(up[p]) - std::log(down[p])) / (2 * step), 1e-6 * scale)
          << "point " << p << ", parameter " << j;
    }
  }
}

// Each array at spacing a over an earth whose top layer is 1 m thick: finite
// MN/2 on both sides of where the potentials take over from the mean of the
// ideal curve (3e-3 AB/2), Wenner, and four-electrode arrays, dipole-dipole
// n = 15 among them (its potentials would cancel: it takes the ideal curve's
// integrals, one by one).
struct ArrayCase {
  const char* name;
  ElectrodeSpacing (*at)(double a);
  double imageSeriesTolerance;
};
const ArrayCase kArrays[] = {
    {"MN/2 = AB/2 / 1000", [](double a) { return ElectrodeSpacing{a, 1e-3 * a}; }, 1e-6},
    {"MN/2 = 3e-3 AB/2", [](double a) { return ElectrodeSpacing{a, 3e-3 * a}; }, 1e-6},
    {"MN/2 = AB/2 / 5", [](double a) { return ElectrodeSpacing{a, 0.2 * a}; }, 1e-6},
    {"Wenner", [](double a) { return ElectrodeSpacing{1.5 * a, 0.5 * a}; }, 1e-6},
    {"MN/2 = 0.9 AB/2", [](double a) { return ElectrodeSpacing{a, 0.9 * a}; }, 1e-6},
    {"dipole-dipole n 1", [](double a) { return DipoleDipoleSpacing(a, 1); }, 1e-6},
    {"dipole-dipole n 4", [](double a) { return DipoleDipoleSpacing(a, 4); }, 1e-6},
    {"dipole-dipole n 8", [](double a) { return DipoleDipoleSpacing(a, 8); }, 1e-6},
    // The difference of two means of the ideal curve magnifies its 1e-8
    // about 2 n^2 times.
    {"dipole-dipole n 15", [](double a) { return DipoleDipoleSpacing(a, 15); }, 2e-5},
    {"pole-dipole n 2", [](double a) { return PoleDipoleSpacing(a, 2); }, 1e-6},
    {"pole-pole", [](double a) { return PolePoleSpacing(a); }, 1e-6},
    {"inner dipole", [](double a) { return FourElectrodeSpacing(2 * a, 3.5 * a, 5 * a, 3.5 * a); }, 1e-6},
    {"outer dipoles", [](double a) { return FourElectrodeSpacing(13 * a, 30 * a, 3 * a, 20 * a); }, 1e-6},
};

// A sounding of one array, a from 0.01 to 1000 top thicknesses at 7 to a
// decade (off the filter's grid).
std::vector<ElectrodeSpacing> Sounding(const ArrayCase& array, int perDecade) {
  std::vector<ElectrodeSpacing> spacings;
  for (int i = 0; i <= 5 * perDecade; ++i)
    spacings.push_back(array.at(0.01 * std::pow(10.0, static_cast<double>(i) / perDecade)));
  return spacings;
}

TEST(AccurateSoundingCurve, AgreesWithThePointByPointEngineOnEveryArrayAtEveryContrast) {
  for (const ArrayCase& array : kArrays) {
    SCOPED_TRACE(array.name);
    const std::vector<ElectrodeSpacing> spacings = Sounding(array, 7);
    for (int decade = -6; decade <= 6; ++decade)
      ExpectMatchesPointByPoint(Model({1, std::pow(10.0, decade)}, {1}), spacings, 1e-7);
  }
}

TEST(AccurateSoundingCurve, MatchesTheTwoLayerImageSeriesOnEveryArray) {
  const auto far = [](double r) { return r == 0 ? std::numeric_limits<long double>::infinity() : r; };
  // The spacings of the point-by-point engine's tables of these cases.
  for (const ArrayCase& array : kArrays) {
    std::vector<ElectrodeSpacing> spacings;
    for (const double a : {0.01, 0.3, 3.0, 30.0, 300.0}) spacings.push_back(array.at(a));
    const AccurateSoundingCurve curve(spacings);
    std::vector<double> values(spacings.size());
    for (const double ratio : {1e-6, 1e-3, 0.1, 10.0, 1e3, 1e6}) {
      curve.Calculate(Model({1, ratio}, {1}), values);
      for (std::size_t p = 0; p < spacings.size(); ++p) {
        const ElectrodeSpacing& s = spacings[p];
        const long double exact =
            s.IsFourElectrode() ? exact::TwoLayerArray(1, ratio, 1, far(s.am), far(s.an), far(s.bm), far(s.bn))
                                : exact::TwoLayerSchlumbergerDipole(1, ratio, 1, s.ab2, s.mn2);
        EXPECT_LT(Relative(values[p], static_cast<double>(exact)), array.imageSeriesTolerance)
            << array.name << ", rho2/rho1 " << ratio << ", a " << s.ab2;
      }
    }
  }
}

TEST(AccurateSoundingCurve, GradientOfEveryArrayMatchesCentralDifferences) {
  const TLayerModel model = Model({300, 30, 3000, 100, 10}, {3, 8, 20, 90});
  std::vector<ElectrodeSpacing> spacings;
  for (const ArrayCase& array : kArrays)
    for (const double a : {0.7, 7.0, 70.0, 400.0}) spacings.push_back(array.at(a));
  const AccurateSoundingCurve curve(spacings);
  const std::size_t parameters = 9;
  std::vector<double> values(spacings.size());
  std::vector<double> gradients(spacings.size() * parameters);
  curve.CalculateWithLogGradient(model, values, gradients);
  const double step = 1e-4;
  std::vector<double> up(spacings.size());
  std::vector<double> down(spacings.size());
  for (std::size_t j = 0; j < parameters; ++j) {
    const bool resistivity = j < 5;
    const int layer = resistivity ? static_cast<int>(j) + 1 : static_cast<int>(j) - 4;
    TLayerModel plus = model;
    TLayerModel minus = model;
    if (resistivity) {
      plus.SetResistivity(layer, model.Resistivity(layer) * std::exp(step));
      minus.SetResistivity(layer, model.Resistivity(layer) * std::exp(-step));
    } else {
      plus.SetThickness(layer, model.Thickness(layer) * std::exp(step));
      minus.SetThickness(layer, model.Thickness(layer) * std::exp(-step));
    }
    curve.Calculate(plus, up);
    curve.Calculate(minus, down);
    for (std::size_t p = 0; p < spacings.size(); ++p) {
      double scale = 0.0;
      for (std::size_t k = 0; k < parameters; ++k) scale = std::max(scale, std::fabs(gradients[p * parameters + k]));
      EXPECT_NEAR(gradients[p * parameters + j], (std::log(up[p]) - std::log(down[p])) / (2 * step), 1e-6 * scale)
          << kArrays[p / 4].name << ", point " << p << ", parameter " << j;
    }
  }
}

TEST(AccurateSoundingCurve, FailsAsThePointByPointEngine) {
  // AB/2 = 0 divides by zero one by one, a subnormal AB/2 overflows the
  // filter's abscissae; a model beyond the engine's layers
  // is refused; a fault in the model's own values is one too.
  const TLayerModel model = Model({50, 10, 80}, {9, 45});
  std::vector<double> one(1);
  for (const double ab2 : {0.0, std::numeric_limits<double>::denorm_min()})
    EXPECT_THROW(AccurateSoundingCurve(std::vector<ElectrodeSpacing>{ElectrodeSpacing{ab2}}).Calculate(model, one),
                 FloatingPointError)
        << ab2;
  const AccurateSoundingCurve curve(IdealSpacings(1, 6, 2));
  std::vector<double> values(curve.Size());
  EXPECT_THROW(curve.Calculate(TLayerModel(kMostAccurateGradientLayers + 1), values), std::invalid_argument);
  EXPECT_THROW(curve.Calculate(model, one), std::invalid_argument);
  const TLayerModel negative = Model({50, 10, 80}, {-9, 45});
  EXPECT_THROW(curve.Calculate(negative, values), FloatingPointError);
}

}  // namespace
}  // namespace kestrava
