/*
 * Translates the names used in content into surface and lamp values by searching two fixed tables.
 * An unknown name gives an empty result, leaving the caller to choose between a fallback and an
 * error.
 */
#include "platform/render/surface.h"

#include <array>
#include <utility>

namespace sb {
namespace {

// A new surface needs a row here and a higher count; without a row it cannot be reached by name.
// Row order does not matter to the lookup.
constexpr std::array<std::pair<std::string_view, Surface>, 19> kSurfaces{{
    {"plain", Surface::Plain},
    {"asphalt", Surface::Asphalt},
    {"lane_paint", Surface::LanePaint},
    {"kerb", Surface::Kerb},
    {"pavement", Surface::Pavement},
    {"grass", Surface::Grass},
    {"water", Surface::Water},
    {"concrete", Surface::Concrete},
    {"bay_paint", Surface::BayPaint},
    {"brick", Surface::Brick},
    {"wood", Surface::Wood},
    {"glass", Surface::Glass},
    {"windows", Surface::Windows},
    {"tyre", Surface::Tyre},
    {"metal", Surface::Metal},
    {"leaves", Surface::Leaves},
    {"roof", Surface::Roof},
    {"cloth", Surface::Cloth},
    {"skin", Surface::Skin},
}};

constexpr std::array<std::pair<std::string_view, Lamp>, 11> kLamps{{
    {"none", Lamp::None},
    {"head", Lamp::Head},
    {"brake", Lamp::Brake},
    {"reverse", Lamp::Reverse},
    {"indicator_left", Lamp::IndicatorLeft},
    {"indicator_right", Lamp::IndicatorRight},
    {"glow", Lamp::Glow},
    {"signal_red", Lamp::SignalRed},
    {"signal_amber", Lamp::SignalAmber},
    {"signal_green", Lamp::SignalGreen},
    {"stop_sign", Lamp::StopSign},
}};

}  // namespace

// The match is exact and case-sensitive: "grass" is found, "Grass" is not.
std::optional<Surface> SurfaceFromName(std::string_view name) {
  for (const auto& [n, s] : kSurfaces) {
    if (n == name) return s;
  }
  return std::nullopt;
}

// "none" is a known name and gives `Lamp::None`, which differs from the empty result for an
// unknown one.
std::optional<Lamp> LampFromName(std::string_view name) {
  for (const auto& [n, l] : kLamps) {
    if (n == name) return l;
  }
  return std::nullopt;
}

}  // namespace sb
