#pragma once

#include <array>
#include <string_view>

// Who signs the disclaimer and where users write to. The window caption is
// built from the contact address: "www." followed by its domain.
namespace kestrava {

inline constexpr std::string_view kAuthorName = "Kestrava Makers";
inline constexpr std::string_view kContactAddress = "sounding@geophys.example.org";

// Position, department, institution, and city with country and year.
inline constexpr std::array<std::string_view, 4> kSignatureLines = {
    "Maintainers of the Kestrava project",
    "Field geophysics exercises",
    "The Kestrava open-source project",
    "Example City, Example Country, 2026",
};

// The caption ends in the address's domain, the part after its at sign (see
// MainWindowCaption). The sizes are pinned so a change of either text is a
// deliberate one.
static_assert(kAuthorName.size() == 15);
static_assert(kContactAddress.size() == 28 && kContactAddress[8] == '@');

}  // namespace kestrava
