/*
 * Paints the interface's pictures out of plain shapes and hands them out as shared pictures. A
 * getter passes Cached a key, a pixel size and a paint function; a known key returns the stored
 * picture, a new one registers the function with PicturePainter::PaintLater. The paint functions
 * use fixed pixel coordinates with y growing downwards, so a size in a getter and the numbers in
 * its paint function must change together. Later shapes cover earlier ones, which makes the order
 * of the calls the layering.
 */
#include "scenes/interface_art.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>

#include "platform/engine/world.h"
#include "platform/ui/picture_painter.h"

namespace sb {
namespace {

// Colour channels come in as 0 to 255 and are scaled to 0 to 1 (0x33 is 51, giving 0.2); alpha is
// already 0 to 1 and is passed on as it is. Nothing is clamped.
constexpr Color Rgb(int r, int g, int b, float a = 1) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

constexpr Color kSkyTop = Rgb(0x6F, 0xB6, 0xF0);
constexpr Color kSkyHorizon = Rgb(0xDD, 0xF1, 0xFF);
constexpr Color kGrass = Rgb(0x6D, 0xBE, 0x45);
constexpr Color kTreeDark = Rgb(0x2E, 0x8B, 0x57);
constexpr Color kTreeLight = Rgb(0x3F, 0xA3, 0x4D);
constexpr Color kAsphalt = Rgb(0x3C, 0x40, 0x48);
constexpr Color kPaint = Rgb(0xF5, 0xF5, 0xF0);
constexpr Color kKerb = Rgb(0xB8, 0xB8, 0xB0);
constexpr Color kYellow = Rgb(0xFF, 0xC2, 0x0E);
constexpr Color kTrim = Rgb(0x1E, 0x1E, 0x1E);
constexpr Color kGold = Rgb(0xFF, 0xD2, 0x3F);
constexpr Color kGoldDark = Rgb(0xD9, 0x9A, 0x1A);
constexpr Color kGlass = Rgb(0x9A, 0xD1, 0xD4);

void Wheel(PicturePainter& p, Vector2 at, float r) {
  p.FillCircle(at, r, kTrim);
  p.FillCircle(at, r * 0.55f, kKerb);
  p.FillCircle(at, r * 0.2f, Rgb(0x70, 0x70, 0x70));
}

// `ground` is the y of the trunk's foot and everything else scales with `size`. At size 60 the
// trunk is 36 tall and the crown's centre is 45 up with a radius of 25.2, so the crown overlaps
// the trunk's top and leaves no gap.
void Tree(PicturePainter& p, float x, float ground, float size) {
  p.FillRect({x - size * 0.08f, ground - size * 0.6f}, {x + size * 0.08f, ground},
             Rgb(0x7A, 0x55, 0x30));
  p.FillCircle({x, ground - size * 0.75f}, size * 0.42f, kTreeDark);
  p.FillCircle({x - size * 0.12f, ground - size * 0.85f}, size * 0.25f, kTreeLight);
}

// `x` is the left wall, not the middle. The roof overhangs by 8% of the width on either side and
// peaks 45% of it above the walls: for a width of 90, 7.2 and 40.5.
void House(PicturePainter& p, float x, float ground, float w, float h, Color wall) {
  p.FillRect({x, ground - h}, {x + w, ground}, wall);
  p.FillPolygon({{x - w * 0.08f, ground - h},
                 {x + w / 2, ground - h - w * 0.45f},
                 {x + w * 1.08f, ground - h}},
                Rgb(0xB5, 0x48, 0x3A));
  for (int i = 0; i < 2; ++i) {
    // The windows start at 0.18 and 0.60 of the width and are 0.22 wide, so the second ends at
    // 0.82 and both side margins are 0.18.
    const float wx = x + w * (0.18f + 0.42f * i);
    p.FillRect({wx, ground - h * 0.75f}, {wx + w * 0.22f, ground - h * 0.45f}, kGlass, 2);
  }
}

}  // namespace

void InterfaceArt::PaintBackdrop(PicturePainter& p) {
  constexpr int kW = kBackdropWidth, kH = kBackdropHeight;
  p.VerticalGradient(kSkyTop, kSkyHorizon, 0, 330);
  p.FillCircle({790, 95}, 46, Rgb(0xFF, 0xF4, 0xC2));
  p.FillCircle({790, 95}, 60, Rgb(0xFF, 0xF4, 0xC2, 0.35f));
  for (const auto& [x, y, r] :
       {std::tuple{150.0f, 90.0f, 34.0f}, std::tuple{560.0f, 60.0f, 26.0f}}) {
    p.FillCircle({x, y}, r, Rgb(255, 255, 255, 0.9f));
    p.FillCircle({x + r, y + 8}, r * 0.8f, Rgb(255, 255, 255, 0.9f));
    p.FillCircle({x - r, y + 10}, r * 0.7f, Rgb(255, 255, 255, 0.9f));
  }
  // Two hills, circles whose tops reach y 220 and 200. The grass from y 330 down hides the rest of
  // them, so it has to be painted after.
  p.FillCircle({180, 520}, 300, kTreeLight);
  p.FillCircle({760, 560}, 360, kTreeDark);
  p.FillRect({0, 330}, {kW, kH}, kGrass);
  const Color walls[] = {Rgb(0xE8, 0xD5, 0xB7), Rgb(0xF2, 0xA6, 0x5A), Rgb(0xC9, 0xE4, 0xCA),
                         Rgb(0x9A, 0xD1, 0xD4), Rgb(0xF7, 0xC6, 0xC7), Rgb(0xD6, 0xD1, 0xF5)};
  // One house for each entry of `walls`, so the count and the array go together. Wall heights run
  // 70, 84, 98 and repeat; the 160 step leaves room for a tree between neighbours.
  for (int i = 0; i < 6; ++i) {
    House(p, 40.0f + i * 160, 350, 90, 70 + (i % 3) * 14, walls[i]);
    Tree(p, 150.0f + i * 160, 356, 60);
  }
  p.FillRect({0, 380}, {kW, 392}, kKerb);
  p.FillRect({0, 392}, {kW, 500}, kAsphalt);
  // Dashes of 50 with gaps of 40. The last one starts from x = 900 and covers 910 to 960, ending
  // exactly at the right edge.
  for (int x = 0; x < kW; x += 90) p.FillRect({x + 10.0f, 442}, {x + 60.0f, 450}, kPaint, 3);
  p.FillRect({0, 500}, {kW, 510}, kKerb);
  // The school bus on its way, right of centre, under the menu's clear band.
  const float bx = 560, by = 470;
  p.FillRect({bx, by - 62}, {bx + 210, by}, kYellow, 10);
  p.FillRect({bx, by - 26}, {bx + 210, by - 20}, kTrim);
  for (int i = 0; i < 5; ++i) {
    p.FillRect({bx + 12 + i * 34.0f, by - 54}, {bx + 40 + i * 34.0f, by - 34}, kGlass, 3);
  }
  Wheel(p, {bx + 45, by}, 15);
  Wheel(p, {bx + 165, by}, 15);
}

// The dark disc lies 4 lower than the gold one, so a crescent of it shows as the coin's thickness;
// its lowest point, 126, still fits the 128 picture.
void InterfaceArt::PaintCoin(PicturePainter& p) {
  p.FillCircle({64, 66}, 60, kGoldDark);
  p.FillCircle({64, 62}, 60, kGold);
  p.FillRing({64, 62}, 44, 50, kGoldDark);
  p.FillStar({64, 62}, 30, 13, Rgb(0xFF, 0xF0, 0xA8));
}

void InterfaceArt::PaintSteeringWheel(PicturePainter& p) {
  constexpr float kC = 128;
  p.FillCircle({kC, kC + 4}, 120, Rgb(0, 0, 0, 0.25f));
  p.FillRing({kC, kC}, 92, 120, Rgb(0x2A, 0x2D, 0x33));
  p.FillRing({kC, kC}, 100, 112, Rgb(0x44, 0x48, 0x52));
  // Three spokes: left, right and down, so that the wheel's turn is easy to see.
  for (const float angle : {0.0f, 180.0f, 90.0f}) {
    // With y growing downwards, 90 degrees points down: that spoke ends at (128, 228). A length of
    // 100 ends inside the rim's band of 92 to 120, so spoke and rim join.
    const float a = angle * std::numbers::pi_v<float> / 180;
    p.Line({kC, kC}, {kC + 100 * std::cos(a), kC + 100 * std::sin(a)}, 26, Rgb(0x2A, 0x2D, 0x33));
  }
  p.FillCircle({kC, kC}, 40, Rgb(0x2A, 0x2D, 0x33));
  p.FillCircle({kC, kC}, 26, kYellow);
  // A mark at the top of the rim shows where straight ahead is.
  p.FillRect({kC - 8, 6}, {kC + 8, 36}, kYellow, 4);
}

// Both pedals share one shape; the flag changes only the plate's tint and the strip along the top,
// green for the accelerator and red for the brake.
void InterfaceArt::PaintPedal(PicturePainter& p, bool accelerator) {
  const Color plate = accelerator ? Rgb(0x3A, 0x3E, 0x46) : Rgb(0x46, 0x3A, 0x3C);
  p.FillRect({14, 14}, {146, 232}, Rgb(0, 0, 0, 0.3f), 24);
  p.FillRect({10, 8}, {150, 226}, plate, 24);
  p.FillRect({18, 16}, {142, 218}, Rgb(0x5A, 0x5F, 0x6A), 18);
  // Rubber ribs across the plate.
  for (int i = 0; i < 6; ++i) {
    const float y = 40.0f + i * 30;
    p.FillRect({34, y}, {126, y + 12}, Rgb(0x2A, 0x2D, 0x33), 6);
  }
  p.FillRect({10, 8}, {150, 20}, accelerator ? Rgb(0x2E, 0xBF, 0x6B) : Rgb(0xE5, 0x48, 0x4D), 6);
}

void InterfaceArt::PaintBusSide(PicturePainter& p, Color body) {
  p.FillRect({20, 196}, {460, 210}, Rgb(0, 0, 0, 0.25f), 7);
  p.FillRect({20, 40}, {460, 190}, body, 22);
  p.FillRect({20, 130}, {460, 142}, kTrim);
  // The seventh window spans x 372 to 412 and runs under the door, which starts at 400. The door
  // must therefore be painted after the windows.
  for (int i = 0; i < 7; ++i) {
    p.FillRect({60 + i * 52.0f, 62}, {100 + i * 52.0f, 112}, kGlass, 6);
  }
  p.FillRect({400, 62}, {445, 176}, Rgb(0x2A, 0x2D, 0x33), 6);  // the door
  p.FillRect({404, 66}, {441, 112}, kGlass, 4);
  p.FillCircle({452, 160}, 7, Rgb(0xFF, 0xF4, 0xC2));
  Wheel(p, {110, 190}, 28);
  Wheel(p, {370, 190}, 28);
}

// The first call for a World creates the object and hands its ownership to the World's services;
// later calls find that one, so the cache is per World.
InterfaceArt& InterfaceArt::Of(World& world) {
  if (auto* art = world.Services().Get<InterfaceArt>()) return *art;
  return world.Services().Add<InterfaceArt>(std::make_unique<InterfaceArt>());
}

// The key alone identifies a picture: on a repeated key the size and `paint` are ignored, so
// whatever changes the look must be part of the key. `paint` may run long after this call and must
// not capture references to locals.
std::shared_ptr<Picture> InterfaceArt::Cached(const std::string& key, int width, int height,
                                              std::function<void(PicturePainter&)> paint) {
  // Indexing inserts an empty pointer for a new key, which the next line fills.
  auto& picture = pictures_[key];
  if (!picture) picture = PicturePainter::PaintLater(width, height, std::move(paint));
  return picture;
}

std::shared_ptr<Picture> InterfaceArt::Backdrop() {
  return Cached("backdrop", kBackdropWidth, kBackdropHeight, PaintBackdrop);
}

std::shared_ptr<Picture> InterfaceArt::Coin() {
  return Cached("coin", 128, 128, PaintCoin);
}

std::shared_ptr<Picture> InterfaceArt::SteeringWheel() {
  return Cached("wheel", 256, 256, PaintSteeringWheel);
}

std::shared_ptr<Picture> InterfaceArt::Pedal(bool accelerator) {
  return Cached(accelerator ? "gas" : "brake", 160, 240,
                [=](PicturePainter& p) { PaintPedal(p, accelerator); });
}

// All four channels go into the key, so each colour gets its own picture; to_string keeps six
// decimals, so closer colours share one. Entries are not removed, so each new colour adds a
// picture for the life of this object.
std::shared_ptr<Picture> InterfaceArt::BusSide(Color body) {
  const std::string key = "bus " + std::to_string(body.r) + " " + std::to_string(body.g) + " " +
                          std::to_string(body.b) + " " + std::to_string(body.a);
  return Cached(key, 480, 220, [=](PicturePainter& p) { PaintBusSide(p, body); });
}

}  // namespace sb
