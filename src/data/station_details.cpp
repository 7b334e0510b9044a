#include "data/station_details.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "data/text_lines.h"

namespace kestrava {

namespace {

constexpr std::array kFields{
    StationField{"name", "Station", &StationDetails::name},
    StationField{"line", "Line", &StationDetails::line},
    StationField{"x", "x", &StationDetails::x},
    StationField{"y", "y", &StationDetails::y},
    StationField{"crs", "CRS", &StationDetails::crs},
    StationField{"latitude", "Latitude", &StationDetails::latitude},
    StationField{"longitude", "Longitude", &StationDetails::longitude},
    StationField{"elevation", "Elevation", &StationDetails::elevation},
    StationField{"date", "Date", &StationDetails::date},
    StationField{"operator", "Operator", &StationDetails::operatorName},
    StationField{"client", "Client", &StationDetails::client},
    StationField{"instrument", "Instrument", &StationDetails::instrument},
};
constexpr std::string_view kNotesKey = "notes";

// Other names field sheets and loggers use for the same thing, normalised
// as Normalised() leaves them.
struct Alias {
  std::string_view name;
  std::string_view key;
};
constexpr std::array kAliases{
    Alias{"station", "name"},       Alias{"sounding", "name"},     Alias{"ves", "name"},
    Alias{"site", "name"},          Alias{"stationname", "name"},  Alias{"profile", "line"},
    Alias{"traverse", "line"},      Alias{"easting", "x"},         Alias{"east", "x"},
    Alias{"northing", "y"},         Alias{"north", "y"},           Alias{"epsg", "crs"},
    Alias{"coordinatesystem", "crs"}, Alias{"lat", "latitude"},    Alias{"lon", "longitude"},
    Alias{"long", "longitude"},     Alias{"elev", "elevation"},    Alias{"altitude", "elevation"},
    Alias{"z", "elevation"},        Alias{"observer", "operator"}, Alias{"customer", "client"},
    Alias{"device", "instrument"},  Alias{"equipment", "instrument"}, Alias{"note", "notes"},
    Alias{"remarks", "notes"},      Alias{"remark", "notes"},      Alias{"comment", "notes"},
    Alias{"comments", "notes"},
};

// Lower case without blanks, '_', '-' and '.', so "Station name", "STATION_NAME"
// and "station-name" are one key.
std::string Normalised(std::string_view key) {
  std::string normalised;
  for (const char c : key) {
    if (c == ' ' || c == '\t' || c == '_' || c == '-' || c == '.') continue;
    normalised.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return normalised;
}

std::string_view KnownKey(std::string_view key) {
  const std::string normalised = Normalised(key);
  for (const StationField& field : kFields)
    if (normalised == field.key) return field.key;
  if (normalised == kNotesKey) return kNotesKey;
  for (const Alias& alias : kAliases)
    if (normalised == alias.name) return alias.key;
  return {};
}

// A key is a short label of letters, digits and a few joiners, starting
// with a letter: "# VES 4, measured 3 May: dry" is a remark, not a key.
bool IsKey(std::string_view key) {
  if (key.empty() || key.size() > 40 || !std::isalpha(static_cast<unsigned char>(key.front()))) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-' || c == '.' ||
           c == '/' || c == '(' || c == ')';
  });
}

std::string OneLine(std::string_view text) {
  std::string line(text);
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return line;
}

void AddNote(std::string& notes, std::string_view note) {
  if (!notes.empty()) notes += '\n';
  notes += note;
}

}  // namespace

bool StationDetails::Empty() const noexcept {
  for (const StationField& field : kFields)
    if (!(this->*field.member).empty()) return false;
  return notes.empty() && other.empty();
}

std::span<const StationField> StationFields() noexcept { return kFields; }

std::vector<std::pair<std::string, std::string>> StationEntries(const StationDetails& station) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const StationField& field : kFields)
    if (const std::string& value = station.*field.member; !value.empty()) entries.emplace_back(field.key, value);
  for (const std::string& note : SplitTextLines(station.notes)) entries.emplace_back(kNotesKey, note);
  for (const auto& entry : station.other) entries.push_back(entry);
  return entries;
}

std::vector<std::pair<std::string, std::string>> StationLabelledEntries(const StationDetails& station) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const StationField& field : kFields)
    if (const std::string& value = station.*field.member; !value.empty()) entries.emplace_back(field.label, value);
  for (const std::string& note : SplitTextLines(station.notes)) entries.emplace_back("Notes", note);
  for (const auto& entry : station.other) entries.push_back(entry);
  return entries;
}

bool ReadStationComment(std::string_view line, StationDetails& station) {
  line = TrimBlanks(line);
  if (!line.starts_with('#')) return false;
  line.remove_prefix(1);
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view key = TrimBlanks(line.substr(0, colon));
  const std::string_view value = TrimBlanks(line.substr(colon + 1));
  if (!IsKey(key) || value.empty()) return false;
  const std::string_view known = KnownKey(key);
  if (known == kNotesKey) {
    AddNote(station.notes, value);
    return true;
  }
  for (const StationField& field : kFields) {
    if (known != field.key) continue;
    std::string& member = station.*field.member;
    if (member.empty()) {
      member = value;
      return true;
    }
    break;
  }
  station.other.emplace_back(key, value);
  return true;
}

StationDetails ReadStationComments(std::string_view contents) {
  StationDetails station;
  if (contents.starts_with("\xEF\xBB\xBF")) contents.remove_prefix(3);
  for (const std::string& line : SplitTextLines(contents)) ReadStationComment(line, station);
  return station;
}

std::string StationCommentLines(const StationDetails& station) {
  std::string text;
  for (const auto& [key, value] : StationEntries(station)) text += "# " + OneLine(key) + ": " + OneLine(value) + "\n";
  return text;
}

}  // namespace kestrava
