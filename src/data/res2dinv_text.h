#pragma once
// Res2DInv's general-array data file, as 2-D imaging software and many
// instruments' export tools write it: a header of numbered lines (title, unit
// electrode spacing, array type 11, sub-array type, a header text, 0 for
// apparent resistivity or 1 for resistance, the number of readings, the type
// of x-location, 0 or 1 for chargeability; with chargeability three more
// lines: "Chargeability", its unit, the delay and integration times), then
// one line per reading: 4, the x and z of C1, C2, P1 and P2, the value and,
// with chargeability, the chargeability. Whatever follows the readings
// (zeros, topography) is not read.
//
// A 1-D sounding is the readings sharing one midpoint of C1 and C2 (within a
// thousandth of the unit spacing): each is a general four-electrode point
// with the distances AM, AN, BM and BN along x. A file of several midpoints
// is a line, each midpoint a station named and placed by its x ("x=50").
// The file is turned into the table text the sounding reader takes
// (sounding_file.h), line N of the text standing for line N of the file, so
// the table reader's refusals (a resistivity of 0 or below, say) name the
// file's own line.
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrava {

// Whether the bytes are laid out as a general-array file: a number on line 2,
// 11 alone on line 3, an integer on line 4. No table or data text has lines
// like these; the rest of the header is for the reader to refuse by line.
bool IsRes2DInvGeneralArray(std::string_view bytes);

// A general-array file that cannot be read, naming the line:
// "line 12: expected 4 electrodes, found 3".
class Res2DInvRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file as a table of station, x, AM, AN, BM, BN, rhoa (and m in mV/V),
// as a line's long table holds them (profile/line_reading.h), with note
// saying what was taken: "Res2DInv general array, 24 readings, 1 sounding,
// chargeability: yes". Resistances are turned into apparent resistivities
// with the geometric factor of the four positions. Throws Res2DInvRefused
// for a broken file and for chargeability in msec (an integral
// chargeability, which converts only with the instrument's window).
std::string Res2DInvSoundingText(std::string_view bytes, std::string& note);

}  // namespace kestrava
