#pragma once
// A sounding's station details as JSON: one form for the project file and
// every kestrava-cli --json output, so a script reads either the same way.
// Each known field is a string under its key ("name", "operator", …), only
// where it is set; keys the program does not know are a list of
// {"key", "value"} in the file's order, as they keep their order and may
// repeat.
#include <nlohmann/json.hpp>
#include <string>

#include "data/station_details.h"

namespace kestrava {

template <typename Json = nlohmann::ordered_json>
Json StationJson(const StationDetails& station) {
  Json json = Json::object();
  for (const StationField& field : StationFields())
    if (const std::string& value = station.*field.member; !value.empty()) json[field.key] = value;
  if (!station.notes.empty()) json["notes"] = station.notes;
  if (!station.other.empty()) {
    Json other = Json::array();
    for (const auto& [key, value] : station.other) other.push_back({{"key", key}, {"value", value}});
    json["other"] = std::move(other);
  }
  return json;
}

}  // namespace kestrava
