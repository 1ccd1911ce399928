/*
 * Paints the house adverts' pictures and lays out their words. One index, wrapped into the advert
 * list, selects both the text from Pick and the picture from Scene, so a caller passes the same
 * number to each. The scene functions work in fractions of width and height with y growing
 * downwards, and later shapes cover earlier ones. Dress instead creates child objects on a banner,
 * placed from anchors with y growing upwards.
 */
#include "platform/ads/house_ad_art.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/picture_painter.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sb {
namespace {

// Scales bytes to the 0 to 1 range: 0xE5 is 229, which gives about 0.898. The alpha is already a
// fraction.
constexpr Color Rgb(int r, int g, int b, float a = 1) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// The order is tied to the switch in Scene: 0 gets Farm, 1 Harbour and everything else Hills. A
// fourth entry would share the kite picture until it has a case of its own.
const std::array<HouseAdArt::Advert, 3> kAdverts{{
    {"Tractor Town", "Plough, sow and harvest your own farm", "PLAY FREE", Rgb(0xE5, 0x48, 0x4D)},
    {"Harbour Hopper", "Steer the ferry through a busy bay", "INSTALL", Rgb(0x2F, 0x80, 0xC0)},
    {"Kite Rally", "Race kites over the summer hills", "PLAY NOW", Rgb(0xF2, 0xA6, 0x5A)},
}};

void Farm(PicturePainter& p, float w, float h) {
  p.VerticalGradient(Rgb(0x6F, 0xB6, 0xF0), Rgb(0xDD, 0xF1, 0xFF), 0, h * 0.6f);
  p.FillCircle({w * 0.82f, h * 0.2f}, h * 0.12f, Rgb(0xFF, 0xF4, 0xC2));
  p.FillRect({0, h * 0.6f}, {w, h}, Rgb(0x6D, 0xBE, 0x45));
  for (int i = 0; i < 6; ++i) {
    const float y = h * (0.66f + 0.06f * i);
    p.FillRect({0, y}, {w, y + h * 0.025f}, Rgb(0x3F, 0xA3, 0x4D));
  }
  // A red tractor: body, cab, a big back wheel and a small front one.
  const float s = h * 0.3f, x = w * 0.42f, g = h * 0.8f;
  // Every part is offset from x and g and sized by s, so the tractor moves and scales as a whole.
  // At a height of 480, s is 144 and g is 384.
  p.FillRect({x - s * 0.9f, g - s * 0.9f}, {x + s * 0.8f, g - s * 0.3f}, Rgb(0xE5, 0x48, 0x4D),
             s * 0.1f);
  p.FillRect({x - s * 0.8f, g - s * 1.6f}, {x - s * 0.1f, g - s * 0.85f}, Rgb(0xC0, 0x30, 0x38),
             s * 0.1f);
  p.FillRect({x - s * 0.7f, g - s * 1.5f}, {x - s * 0.2f, g - s * 1.05f}, Rgb(0x9A, 0xD1, 0xD4));
  p.FillCircle({x - s * 0.5f, g - s * 0.3f}, s * 0.5f, Rgb(0x1E, 0x1E, 0x1E));
  p.FillCircle({x - s * 0.5f, g - s * 0.3f}, s * 0.22f, Rgb(0xFF, 0xC2, 0x0E));
  p.FillCircle({x + s * 0.55f, g - s * 0.15f}, s * 0.3f, Rgb(0x1E, 0x1E, 0x1E));
  p.FillCircle({x + s * 0.55f, g - s * 0.15f}, s * 0.12f, Rgb(0xFF, 0xC2, 0x0E));
}

void Harbour(PicturePainter& p, float w, float h) {
  p.VerticalGradient(Rgb(0x9A, 0xD1, 0xF4), Rgb(0xDD, 0xF1, 0xFF), 0, h * 0.5f);
  p.VerticalGradient(Rgb(0x5F, 0xA8, 0xE0), Rgb(0x2F, 0x80, 0xC0), h * 0.5f, h);
  for (int i = 0; i < 5; ++i) {
    // The remainder staggers the waves at 0.62, 0.70 and 0.78 of the height, then 0.62 again. They
    // are painted before the hull, which covers any behind it.
    const float x = w * (0.1f + 0.2f * i), y = h * (0.62f + 0.08f * (i % 3));
    p.FillRect({x, y}, {x + w * 0.08f, y + h * 0.02f}, Rgb(255, 255, 255, 0.6f), h * 0.01f);
  }
  const float s = h * 0.3f, x = w * 0.5f, y = h * 0.62f;
  p.FillPolygon({{x - s * 1.3f, y},
                 {x + s * 1.5f, y},
                 {x + s * 1.1f, y + s * 0.55f},
                 {x - s * 1.0f, y + s * 0.55f}},
                Rgb(0xF5, 0xF5, 0xF0));
  p.FillRect({x - s * 1.2f, y - s * 0.05f}, {x + s * 1.45f, y + s * 0.1f}, Rgb(0xE5, 0x48, 0x4D));
  p.FillRect({x - s * 0.6f, y - s * 0.6f}, {x + s * 0.7f, y}, Rgb(0xF5, 0xF5, 0xF0), s * 0.08f);
  for (int i = 0; i < 4; ++i) {
    // The centres run from x - 0.4s to x + 0.56s, so with a radius of 0.09s all four windows stay
    // on the cabin, which ends at x + 0.7s.
    const float wx = x - s * 0.5f + i * s * 0.32f;
    p.FillCircle({wx + s * 0.1f, y - s * 0.3f}, s * 0.09f, Rgb(0x2F, 0x80, 0xC0));
  }
  p.FillRect({x + s * 0.2f, y - s * 1.0f}, {x + s * 0.45f, y - s * 0.6f}, Rgb(0xFF, 0xC2, 0x0E));
}

void Hills(PicturePainter& p, float w, float h) {
  p.VerticalGradient(Rgb(0xFF, 0xD2, 0x9F), Rgb(0xF7, 0xC6, 0xC7), 0, h * 0.7f);
  // The centre lies below the picture, so only the top shows as a hill: 1.3 - 0.75 puts this crest
  // at 0.55 of the height, and the next one is at 0.6.
  p.FillCircle({w * 0.2f, h * 1.3f}, h * 0.75f, Rgb(0x3F, 0xA3, 0x4D));
  p.FillCircle({w * 0.75f, h * 1.4f}, h * 0.8f, Rgb(0x2E, 0x8B, 0x57));
  const Color kites[] = {Rgb(0xE5, 0x48, 0x4D), Rgb(0x2F, 0x80, 0xC0), Rgb(0xFF, 0xC2, 0x0E)};
  for (int i = 0; i < 3; ++i) {
    const float x = w * (0.3f + 0.2f * i), y = h * (0.25f + 0.1f * (i % 2)), s = h * 0.14f;
    // The string goes first so that the kite covers its upper end. The one-pixel minimum takes
    // over in pictures less than 125 high.
    p.Line({x, y + s}, {x - w * 0.05f, h * 0.95f}, std::max(1.0f, h * 0.008f),
           Rgb(0x1E, 0x1E, 0x1E, 0.6f));
    p.FillPolygon({{x, y - s}, {x + s * 0.7f, y}, {x, y + s}, {x - s * 0.7f, y}}, kites[i]);
    p.Line({x, y - s}, {x, y + s}, std::max(1.0f, h * 0.01f), Rgb(255, 255, 255, 0.7f));
  }
}

GameObject& Child(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 at,
                  Vector2 size) {
  GameObject& o = parent.GetWorld().CreateObject(parent.Name() + name, &parent);
  o.AddComponent<RectTransform>().Place(anchor, at, size);
  return o;
}

Text& Words(GameObject& o, std::string value, float size, bool bold) {
  Text& text = o.AddComponent<Text>(std::move(value));
  text.FontSize = size;
  text.Face = bold ? Text::FontFace::Bold : Text::FontFace::Regular;
  return text;
}

Image& Fill(GameObject& o, Color color, float radius) {
  Image& image = o.AddComponent<Image>();
  image.Color = color;
  image.CornerRadius = radius;
  image.RaycastTarget = false;
  return image;
}

}  // namespace

int HouseAdArt::Count() {
  return static_cast<int>(kAdverts.size());
}

const HouseAdArt::Advert& HouseAdArt::Pick(int index) {
  const int n = Count();
  // The array lives as long as the program, so callers may keep the reference.
  return kAdverts[static_cast<std::size_t>(((index % n) + n) % n)];
}

std::shared_ptr<Picture> HouseAdArt::Scene(int index, int width, int height) {
  // Painted when first shown: a run without a window never pays for it.
  const int scene = ((index % Count()) + Count()) % Count();
  // The painting runs after this method has returned, so the scene number is captured by value and
  // the size is read from the painter.
  return PicturePainter::PaintLater(width, height, [scene](PicturePainter& p) {
    const float w = static_cast<float>(p.Width()), h = static_cast<float>(p.Height());
    switch (scene) {
      case 0:
        Farm(p, w, h);
        break;
      case 1:
        Harbour(p, w, h);
        break;
      default:
        Hills(p, w, h);
        break;
    }
  });
}

// Each call adds a fresh set of children and removes none, so it expects a banner that has not
// been dressed before.
void HouseAdArt::Dress(GameObject& banner, int index) {
  const Advert& ad = Pick(index);
  const auto* rt = banner.GetComponent<RectTransform>();
  const Vector2 size = rt ? rt->SizeDelta : Vector2{640, 100};
  // 640 by 100 counts as wide; 300 by 250 does not, since 300 is less than 500.
  const bool wide = size.x > size.y * 2;
  // A dark band under the words, so that they read over any scene.
  GameObject& band =
      wide ? Child(banner, "Band", {1, 0.5f}, {-size.x * 0.36f, 0}, {size.x * 0.72f, size.y})
           : Child(banner, "Band", {0.5f, 0}, {0, size.y * 0.2f}, {size.x, size.y * 0.4f});
  Fill(band, {0.05f, 0.08f, 0.15f, 0.78f}, 0);
  if (wide) {
    // On a banner 640 wide the title spans about 205 to 486 and the action button 499 to 627, so
    // the two do not meet.
    Text& title = Words(Child(banner, "Title", {0, 0.5f}, {size.x * 0.54f, size.y * 0.16f},
                              {size.x * 0.44f, size.y * 0.5f}),
                        ad.Title, size.y * 0.36f, true);
    title.Align = Text::Alignment::Left;
    Text& line = Words(Child(banner, "Tagline", {0, 0.5f}, {size.x * 0.54f, -size.y * 0.24f},
                             {size.x * 0.44f, size.y * 0.4f}),
                       ad.Tagline, size.y * 0.16f, false);
    line.Align = Text::Alignment::Left;
    line.Color = {0.85f, 0.89f, 0.95f, 1};
    GameObject& action =
        Child(banner, "Action", {1, 0.5f}, {-size.x * 0.12f, 0}, {size.x * 0.2f, size.y * 0.6f});
    // The radius is half the button's height of 0.6, which rounds its ends fully.
    Fill(action, ad.Accent, size.y * 0.3f);
    Words(action, ad.CallToAction, size.y * 0.22f, true);
  } else {
    // Measured up from the bottom edge, the action spans 0.03 to 0.15 of the height, the tagline
    // 0.17 to 0.27 and the title 0.25 to 0.39, all within the band's 0.4.
    Words(Child(banner, "Title", {0.5f, 0}, {0, size.y * 0.32f}, {size.x * 0.9f, size.y * 0.14f}),
          ad.Title, size.y * 0.1f, true);
    Words(Child(banner, "Tagline", {0.5f, 0}, {0, size.y * 0.22f}, {size.x * 0.9f, size.y * 0.1f}),
          ad.Tagline, size.y * 0.055f, false)
        .Color = {0.85f, 0.89f, 0.95f, 1};
    GameObject& action =
        Child(banner, "Action", {0.5f, 0}, {0, size.y * 0.09f}, {size.x * 0.5f, size.y * 0.12f});
    Fill(action, ad.Accent, size.y * 0.06f);
    Words(action, ad.CallToAction, size.y * 0.06f, true);
  }
  // The mark keeps its size on every banner: 40 by 24, centred 22 in and 14 down, leaves a margin
  // of 2 at the top left corner.
  GameObject& mark = Child(banner, "AdMark", {0, 1}, {22, -14}, {40, 24});
  Fill(mark, {1, 0.82f, 0.25f, 1}, 4);
  Words(mark, "Ad", 18, true).Color = {0.1f, 0.1f, 0.1f, 1};
}

}  // namespace sb
