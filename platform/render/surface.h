#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace sb {

// The patterns the renderer paints on a surface at draw time (road grain, brick courses, window
// grids …), so content needs no pictures. A material or a model part names one; Plain is a
// flat colour.
enum class Surface : std::uint8_t {
  Plain,
  Asphalt,
  LanePaint,
  Kerb,
  Pavement,
  Grass,
  Water,
  Concrete,
  BayPaint,
  Brick,
  Wood,
  Glass,
  Windows,  // a wall with a grid of windows, one row a storey
  Tyre,
  Metal,
  Leaves,
  Roof,
  Cloth,
  Skin,
};

// The surface a material name asks for: the names content uses ("asphalt", "lane_paint", …).
std::optional<Surface> SurfaceFromName(std::string_view name);

// Lamps of a model that the renderer lights from what the object does.
enum class Lamp : std::uint8_t {
  None,
  Head,            // headlights: at night and in rain
  Brake,           // tail lamps: dim, bright while braking
  Reverse,         // white at the back while in reverse
  IndicatorLeft,   // blink while indicating left or with the hazards
  IndicatorRight,  // blink while indicating right or with the hazards
  Glow,            // always lit (a coin's shine, a gate's glow)
  SignalRed,
  SignalAmber,
  SignalGreen,
  StopSign,  // lit while the stop arm is out
};

std::optional<Lamp> LampFromName(std::string_view name);

}  // namespace sb
