#pragma once
// The colours of the sections: a perceptually uniform map (viridis: dark blue
// for low resistivity through green to yellow for high), so equal steps in
// log resistivity look like equal steps in colour, in grey print and to
// readers with red-green colour blindness alike.
#include <vector>

namespace kestrava {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// t in [0, 1] (clamped) along the map: 0 dark violet, 1 yellow.
Rgb Viridis(double t);

// Resistivity to colour on a log scale from low to high (ohm.m, low < high).
class LogColourScale {
 public:
  LogColourScale(double low, double high);
  // Low and high widened to whole steps of the 1-2-5 sequence around the
  // values (all above 0; a single value gets a decade around it).
  static LogColourScale Around(const std::vector<double>& values);

  double Low() const noexcept { return low_; }
  double High() const noexcept { return high_; }
  // Where value falls between Low (0) and High (1), clamped.
  double Position(double value) const;
  Rgb Colour(double value) const { return Viridis(Position(value)); }
  // The values to label on the colour bar: 1, 2 and 5 times the powers of
  // ten within the scale (only the decades over more than three decades).
  std::vector<double> Ticks() const;

 private:
  double low_;
  double high_;
};

}  // namespace kestrava
