/*
 * Gives on-screen controls their look and builds the dashboard's readouts. Dress is the shared
 * step: it sets a control's plate or picture and, when there is a word or an icon, adds a child
 * label named after the control. The methods for particular controls call it first and then adjust
 * what it left, finding the label by that name, so a control must keep its name between the two.
 * Dashboard assembles its panel from plates and texts and gives a DashboardGauges component
 * pointers to the parts that change.
 */
#include "scenes/control_look.h"

#include <algorithm>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/icon.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/dashboard_gauges.h"
#include "scenes/interface_art.h"
#include "scenes/ui_builder.h"

namespace sb {
namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr float kIconOnlySize = 48;
constexpr float kArrowSize = 96;
constexpr float kLeverStep = 120;

// Returns null for a control that was dressed without a word or icon, so callers check the result.
Text* LabelOf(GameObject& control) {
  GameObject* label = control.FindChild(control.Name() + "Label");
  return label ? label->GetComponent<Text>() : nullptr;
}

}  // namespace

GameObject& ControlLook::Element(GameObject& parent, const std::string& name, Vector2 anchor,
                                 Vector2 at, Vector2 size, bool active) {
  GameObject& o = parent.GetWorld().CreateObject(name, &parent);
  o.AddComponent<RectTransform>().Place(anchor, at, size);
  o.SetActive(active);
  return o;
}

// The control's RectTransform should be in place first, because the corner radius comes from its
// height; without one the corners are square. Each call with a word or an icon creates another
// label, so a control is meant to be dressed once.
void ControlLook::Dress(GameObject& control, std::string word, const char* icon,
                        std::shared_ptr<Picture> picture) {
  Image* image = control.GetComponent<Image>();
  if (!image) image = &control.AddComponent<Image>();
  const auto* rect = control.GetComponent<RectTransform>();
  const float height = rect ? rect->SizeDelta.y : 0;
  // Tested before the move on the next line empties the parameter; the lines after it ask
  // image->Picture instead. White is used with a picture, the key colour for a plain plate.
  image->Color = picture ? Color::White() : kKey;
  image->Picture = std::move(picture);
  // Capping at half the height keeps the rounding within a low key. Pictures get neither rounding
  // nor shadow.
  image->CornerRadius = image->Picture ? 0 : std::min(UiBuilder::kPanelRadius, height / 2);
  image->Shadow = image->Picture ? 0 : UiBuilder::kButtonShadow;
  if (word.empty() && !icon) return;
  GameObject& label = control.GetWorld().CreateObject(control.Name() + "Label", &control);
  label.AddComponent<RectTransform>().Stretch();
  Text& text = label.AddComponent<Text>(std::move(word));
  text.FontSize = kWordSize;
  text.Face = Text::FontFace::Bold;
  if (icon) {
    text.Icon = icon;
    // An icon with no word beside it is drawn larger. The word was moved into the text, so its
    // value is read from there.
    if (text.Value.empty()) text.FontSize = kIconOnlySize;
  }
}

void ControlLook::Pedal(GameObject& pedal, bool accelerator) {
  Dress(pedal, accelerator ? "GAS" : "BRAKE", nullptr,
        InterfaceArt::Of(pedal.GetWorld()).Pedal(accelerator));
  if (GameObject* label = pedal.FindChild(pedal.Name() + "Label")) {
    // Dress stretched the label over the whole pedal; this moves it to a 150 by 44 box, 34 units
    // up from the lower edge.
    label->GetComponent<RectTransform>()->Place({0.5f, 0}, {0, 34}, {150, 44});
  }
}

void ControlLook::SteeringWheel(GameObject& wheel) {
  Dress(wheel, "", nullptr, InterfaceArt::Of(wheel.GetWorld()).SteeringWheel());
}

void ControlLook::SteerKey(GameObject& key, bool right) {
  Dress(key, "", right ? Icon::Right : Icon::Left);
  // Overrides the icon-only size of 48 that Dress has just set.
  if (Text* label = LabelOf(key)) label->FontSize = kArrowSize;
}

void ControlLook::DashboardKey(GameObject& key, DashboardButton::Kind kind) {
  using Kind = DashboardButton::Kind;
  // Any kind other than the two indicators gets the hazard icon.
  const char* icon = kind == Kind::LeftIndicator    ? Icon::IndicatorLeft
                     : kind == Kind::RightIndicator ? Icon::IndicatorRight
                                                    : Icon::Hazard;
  Dress(key, "", icon);
}

void ControlLook::Horn(GameObject& horn) {
  Dress(horn, "", Icon::Horn);
  const auto* rect = horn.GetComponent<RectTransform>();
  // Replaces the panel radius from Dress with half the width, which makes a square key a full
  // circle. The Image is there because Dress adds one when it is missing.
  horn.GetComponent<Image>()->CornerRadius = rect ? rect->SizeDelta.x / 2 : 0;
}

GameObject& ControlLook::Lamp(GameObject& parent, const std::string& name, Vector2 at, bool active,
                              Vector2 size) {
  GameObject& o = Element(parent, name, kCentre, at, size, active);
  auto& image = o.AddComponent<Image>();
  image.Color = UiPalette::Glow;
  // Half the shorter side gives fully rounded ends: 110 by 70 has a radius of 35.
  image.CornerRadius = std::min(size.x, size.y) / 2;
  // A press on the lamp should reach the control it lies on.
  image.RaycastTarget = false;
  return o;
}

std::array<GameObject*, 3> ControlLook::LeverLamps(GameObject& lever) {
  std::array<GameObject*, 3> lamps{};
  const char* letters[] = {"D", "N", "R"};
  for (int i = 0; i < 3; ++i) {
    // Rows run downwards from the lever's middle: D at 120, N at 0 and R at -120. The returned
    // array keeps this order, and the lamp at index 0 is the one that starts lit.
    const float y = kLeverStep * static_cast<float>(1 - i);
    const std::string letter = letters[i];
    lamps[static_cast<std::size_t>(i)] = &Lamp(lever, letter + "Glow", {0, y}, i == 0, {110, 70});
    GameObject& label = Element(lever, "Gear" + letter + "Label", kCentre, {0, y}, {110, 70});
    Text& text = label.AddComponent<Text>(letter);
    text.FontSize = 40;
    text.Face = Text::FontFace::Bold;
  }
  return lamps;
}

}  // namespace sb

namespace sb {
namespace {

// Positions are offsets from the parent's centre, so a readout keeps its place on the plate
// wherever the plate goes.
Text& Readout(GameObject& parent, const std::string& name, Vector2 at, Vector2 size,
              std::string value, float fontSize) {
  GameObject& o = ControlLook::Element(parent, name, UiBuilder::kCentre, at, size);
  Text& text = o.AddComponent<Text>(std::move(value));
  text.FontSize = fontSize;
  return text;
}

// A rounded plate behind a readout; never takes a press.
GameObject& Plate(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 at,
                  Vector2 size, Color color) {
  GameObject& o = ControlLook::Element(parent, name, anchor, at, size);
  UiBuilder::AddPlate(o, color);
  return o;
}

}  // namespace

DashboardGauges& ControlLook::Dashboard(GameObject& controls) {
  GameObject& dash = Plate(controls, "Dashboard", {0.5f, 0}, {-60, 105}, {520, 170}, kKey);
  // The box runs from -230 to 10, and right alignment pins the last digit at 10 while the number
  // grows leftwards. The unit below has the same x and width, so it ends at the same edge.
  Text& speed = Readout(dash, "DashboardSpeedText", {-110, 14}, {240, 100}, "0", 84);
  speed.Face = Text::FontFace::Mono;
  speed.Align = Text::Alignment::Right;
  // Under the number's last digits, where the number ends.
  Text& unit = Readout(dash, "DashboardSpeedUnit", {-110, -54}, {240, 40}, "km/h", 28);
  unit.Color = UiPalette::Muted;
  unit.Align = Text::Alignment::Right;
  // A speedometer's face at the plate's left end, which the number, kept right, left bare.
  Text& dial = Readout(dash, "DashboardSpeedIcon", {-200, 0}, {80, 80}, "", 56);
  dial.Icon = Icon::Gauge;
  dial.Color = UiPalette::Muted;
  Plate(dash, "DashboardGearFrame", kCentre, {150, 0}, {130, 130}, UiPalette::Raised);
  Text& gear = Readout(dash, "DashboardGearText", {150, 10}, {120, 90}, "N", 72);
  gear.Face = Text::FontFace::Mono;
  gear.Color = UiPalette::Coin;
  Readout(dash, "DashboardGearLabel", {150, -46}, {120, 30}, "GEAR", 22).Color = UiPalette::Muted;
  // The stop's bar, like a fuel gauge: it fills while the bus stands on the stop.
  GameObject& stop = Plate(dash, "DashboardStopGauge", kCentre, {0, 130}, {520, 64}, kKey);
  Readout(stop, "DashboardStopLabel", {-170, 0}, {160, 50}, "STOP", 28).Icon = Icon::Child;
  GameObject& track =
      Plate(stop, "DashboardStopTrack", kCentre, {70, 0}, {330, 26}, UiPalette::Track);
  track.GetComponent<Image>()->Shadow = 0;
  // Same size as the track and centred on it, so a full bar covers it exactly; the radius of 13 is
  // half the height of 26.
  GameObject& fill = Element(track, "DashboardStopFill", kCentre, {0, 0}, {330, 26});
  Image& fillImage = fill.AddComponent<Image>();
  fillImage.Color = UiPalette::Go;
  fillImage.CornerRadius = 13;
  fillImage.RaycastTarget = false;
  fillImage.FillAmount = 0;
  // Hiding the gauge hides its label and track too. The DashboardGauges component sits on the main
  // plate, outside this hidden branch, and holds a pointer through which the gauge can be shown.
  stop.SetActive(false);
  auto& gauges = dash.AddComponent<DashboardGauges>();
  gauges.SpeedText = &speed;
  gauges.GearText = &gear;
  gauges.StopGauge = &stop;
  gauges.StopFill = &fillImage;
  return gauges;
}

}  // namespace sb
