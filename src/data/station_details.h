#pragma once
// What a sounding says about where, when and for whom it was measured: the
// station details a consultant's report and exported tables carry beside the
// numbers. Field sheets keep them as "# key: value" comment lines above the
// table; they are read from there, kept as text exactly as written (a
// coordinate is a label here, never computed with), and written back the
// same way, so an exported table opens again with its station.
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrava {

struct StationDetails {
  std::string name;        // the station or sounding, "VES 4"
  std::string line;        // the line or profile it lies on
  std::string x, y, crs;   // projected coordinates and their reference system, free text
  std::string latitude, longitude;
  std::string elevation;
  std::string date;
  std::string operatorName;
  std::string client;
  std::string instrument;
  std::string notes;       // free text; one line per note
  // Keys the program does not know, in the order the file gave them: kept,
  // shown and written back as notes.
  std::vector<std::pair<std::string, std::string>> other;

  bool Empty() const noexcept;
  friend bool operator==(const StationDetails&, const StationDetails&) = default;
};

// The known keys: the name a file uses and this program writes, the label
// the report and the window show, and where the value lives.
struct StationField {
  const char* key;
  const char* label;
  std::string StationDetails::* member;
};
std::span<const StationField> StationFields() noexcept;

// The set values as (key, value), in StationFields' order and then the
// other keys; notes come one entry per line.
std::vector<std::pair<std::string, std::string>> StationEntries(const StationDetails& station);

// The same with the fields' labels ("Operator") in place of their keys.
std::vector<std::pair<std::string, std::string>> StationLabelledEntries(const StationDetails& station);

// Takes a line "# key: value" (leading blanks allowed) into station: a known
// key (or one of its common names: "easting", "lat", "observer", …, case and
// blanks ignored) sets its field, "notes" adds a line to the notes, any other
// key is kept in `other`. A known key given twice keeps its first value and
// the second goes to `other`. Returns whether the line was such a line: a
// comment without "key:" (a title, a remark) is left alone, and so is an
// empty value.
bool ReadStationComment(std::string_view line, StationDetails& station);

// Every "# key: value" line of a file's contents.
StationDetails ReadStationComments(std::string_view contents);

// The details as comment lines, each ending in a line break, for the head
// of a table a sounding reader takes again; line breaks inside a value
// become blanks (in the notes, further lines), so each entry stays on its
// line.
std::string StationCommentLines(const StationDetails& station);

}  // namespace kestrava
