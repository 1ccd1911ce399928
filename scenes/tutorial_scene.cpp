/*
 * Builds the whole tutorial world in code: the course, three canvases, the cameras and four buses.
 * A Tutorial component is made first, and Builder fills its pointers as it creates the objects;
 * the buttons call back into that component, which runs the lesson afterwards. Builder's methods
 * pass results to each other through the component and a few private fields, so their order
 * matters: the interface comes before the buses that take its widgets, and the last view comes
 * after the buses. If the course cannot be read, a built-in one is laid out instead.
 */
#include "scenes/tutorial_scene.h"

#include <array>
#include <exception>
#include <memory>
#include <string>

#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/dashboard_button.h"
#include "platform/vehicle/gear_lever.h"
#include "platform/vehicle/pedal.h"
#include "platform/vehicle/steer_button.h"
#include "platform/vehicle/steering_wheel.h"
#include "play/brake_sound.h"
#include "play/dashboard_reactions.h"
#include "play/horn.h"
#include "play/last_view_camera.h"
#include "play/target_camera.h"
#include "play/vehicle_smoke.h"
#include "scenes/content_object_builder.h"
#include "scenes/control_look.h"
#include "scenes/dashboard_gauges.h"
#include "scenes/interface_art.h"
#include "scenes/play_content.h"
#include "scenes/tutorial_course_file.h"
#include "scenes/ui_builder.h"
#include "tutorial/back_parking.h"
#include "tutorial/kids_move.h"
#include "tutorial/tutorial.h"
#include "tutorial/tutorial_bay_marks.h"
#include "tutorial/tutorial_player.h"

namespace sb {
namespace {

// The buses and their outlines in the bay are both made by counting to this, so Buses[i] and
// TranBusInParkingPoint[i] belong together, and kBusModels needs a name for each.
constexpr int kBusCount = 4;
constexpr int kWalkerPaths = 8;  // one per walker name
// The sensors sit just under the body box, whose bottom is at 1.7 - 2.65 / 2 = 0.375, so their
// rays start below the bus's own box. Raised past 0.375, a ray would start inside it. The reach of
// 1.5 goes down to -1.2, well past the marks at 0.05.
constexpr float kSensorHeight = 0.3f;
constexpr float kSensorRay = 1.5f;
constexpr float kChildSpeed = 2.5f;
// The bus's corners at sensor height, in bus space; the bay's marks lie under them.
constexpr std::array<Vector3, 4> kCorners{{{-1.1f, kSensorHeight, 5.6f},
                                           {1.1f, kSensorHeight, 5.6f},
                                           {-1.1f, kSensorHeight, -4.6f},
                                           {1.1f, kSensorHeight, -4.6f}}};
// In the order of kCorners. One index picks the corner, its mark's tag, its slot in
// TutorialBayMarks and the flag set on its sensor, so a change of order here has to be made in all
// of them.
constexpr std::array<const char*, 4> kCornerTags{"FL", "FR", "BL", "BR"};
constexpr std::array<const char*, 3> kChildren{"Boy1", "Girl1", "Boy2"};
constexpr std::array<const char*, kBusCount> kBusModels{"bus_classic", "bus_flat", "bus_mini",
                                                        "bus_coach"};

// Taken in turn by a child's place at the stop and repeated past the end: a fourth child gets the
// first colour again.
constexpr std::array<Color, 3> kChildColours{
    {{0.9f, 0.25f, 0.2f, 1}, {0.85f, 0.3f, 0.75f, 1}, {0.2f, 0.6f, 0.9f, 1}}};

constexpr Color kPanelBackdrop{0, 0, 0, 0.55f};
// Light, so the course's last view and the confetti show through.
constexpr Color kResultsVeil{UiPalette::Dim.r, UiPalette::Dim.g, UiPalette::Dim.b, 0.45f};
constexpr Color kClear{0, 0, 0, 0};
constexpr Color kGlow{1, 0.85f, 0.2f, 0.9f};
constexpr Color kArrow{1, 0.3f, 0.1f, 1};

const char* const kInstruction =
    "Welcome, driver! Start the engine and learn the controls. Then follow the checkpoints, "
    "pick the children up and park the bus in the marked bay.";

std::shared_ptr<AudioClip> Clip(const char* name, double seconds) {
  return std::make_shared<AudioClip>(name, seconds);
}

// The position is relative to the parent, or to the world when there is none. Callers keep the
// address of the returned object in the flow component and in Builder, so an object must stay
// where it is in memory while those are in use.
GameObject& Object(World& world, std::string name, GameObject* parent, Vector3 at = {},
                   bool active = true) {
  GameObject& o = world.CreateObject(std::move(name), parent);
  o.GetTransform().SetLocalPosition(at);
  o.SetActive(active);
  return o;
}

// The size is the full extent about the object's own origin, so a box 5 high needs its object at
// 2.5 to stand on the ground. The material takes the object's name.
void Mesh(GameObject& o, MeshRenderer::Shape shape, Vector3 size, Color color) {
  auto& mesh = o.AddComponent<MeshRenderer>();
  mesh.MeshShape = shape;
  mesh.Size = size;
  mesh.Material = Material::Make(o.Name(), color);
}

// The tag goes on the object itself, so one object can serve as only one kind of trigger. The
// centre shifts the box alone and leaves the object and its children in place.
BoxCollider& Trigger(GameObject& o, std::string tag, Vector3 center, Vector3 size) {
  o.SetTag(std::move(tag));
  auto& box = o.AddComponent<BoxCollider>();
  box.IsTrigger = true;
  box.Center = center;
  box.Size = size;
  return box;
}

// Builds the scene into the flow component's fields.
class Builder {
 public:
  // The course is taken by value and moved in, so Builder owns what it lays out. The world and the
  // flow component are only referenced and must outlive it.
  Builder(World& world, Tutorial& tutorial, TutorialCourseFile course)
      : world_(world), t_(tutorial), course_(std::move(course)), objects_(world) {}

  // Interface sets parkingImage_, openGateButton_, cameraNumber_ and cameraButton_.
  // VehicleControlsCanvas dereferences the last and Bus hands on the other three, so both come
  // after it. Bus also needs the chase camera from VehicleCamera, and LastView needs the filled
  // Buses list. Called too early, a step would use a null pointer or an empty list.
  void Build() {
    Course();
    Interface();
    VehicleControlsCanvas();
    CompletionCanvas();
    VehicleCamera();
    for (int i = 0; i < kBusCount; ++i) Bus(i);
    LastView();
  }

 private:
  // --- the course ----------------------------------------------------------------------------
  void Course() {
    GameObject& sun = Object(world_, "Sun", nullptr, {0, 50, 0});
    sun.GetTransform().SetRotation(Quaternion::Euler(50, -30, 0));
    sun.AddComponent<Light>();

    // A fenced yard of asphalt on the grass, laid out by the course file.
    GameObject& course = Object(world_, "TutorialCourse", nullptr);
    // The ground box is 1 thick and centred at -0.5, so its top is at height 0. The heights of
    // gates, marks and figures count from there.
    GameObject& ground = Object(world_, "Ground", &course, {0, -0.5f, 0});
    constexpr float kGrass = 600;
    ground.AddComponent<BoxCollider>().Size = {kGrass, 1, kGrass};
    auto& grass = ground.AddComponent<MeshRenderer>();
    grass.Size = {kGrass, 1, kGrass};
    grass.Material = objects_.Material("grass");
    objects_.Surface(course, "Yard", "asphalt", course_.YardCentre, 0, course_.YardWidth,
                     course_.YardDepth);
    GameObject& decoration = Object(world_, "Decoration", &course);
    for (const auto& o : course_.Objects) objects_.Build(decoration, o);

    // The barriers get a parent of their own, apart from the decoration, so the flow component can
    // handle them as one group.
    t_.Barriers = &Object(world_, "Barriers", &course);
    for (const auto& o : course_.Barriers) objects_.Build(*t_.Barriers, o);

    // Created and pushed in the file's order, so CheckPoints[0] is the object named CheckPoint1
    // and the first to drive through. Gate and trigger belong to the same object, which starts
    // inactive.
    for (std::size_t i = 0; i < course_.CheckPoints.size(); ++i) {
      GameObject& cp = Object(world_, "CheckPoint" + std::to_string(i + 1), &course, {}, false);
      ContentObjectBuilder::Place(cp, course_.CheckPoints[i]);
      // The box fills the gap between the gate posts, x -5 to 5, from the ground up to 5, and is 2
      // deep along the road.
      Trigger(cp, "CP", {0, 2.5f, 0}, {10, 5, 2});
      CheckPointGate(cp);
      t_.CheckPoints.push_back(&cp);
    }
    PickUpPoint(course);
    ParkingBay(course);
  }

  // Posts, a bar overhead and a stripe across the road: a solid wall here would hide the road
  // beyond it, since the renderer draws no transparency.
  void CheckPointGate(GameObject& cp) {
    constexpr Color kGreen{0.2f, 0.85f, 0.3f, 1};
    for (float x : {-5.0f, 5.0f}) {
      Mesh(Object(world_, x < 0 ? "GatePostLeft" : "GatePostRight", &cp, {x, 2.5f, 0}),
           MeshRenderer::Shape::Box, {0.3f, 5, 0.3f}, kGreen);
    }
    // The bar is 10.3 long to reach the outer faces of both posts, which stand 5 to each side and
    // are 0.3 thick: 2 * 5 + 0.3. Its underside is at 4.8, above the top of the bus's box at
    // 3.025.
    Mesh(Object(world_, "GateBar", &cp, {0, 5, 0}), MeshRenderer::Shape::Box, {10.3f, 0.4f, 0.3f},
         kGreen);
    // Lifted slightly, as the other flat marks are, so that it does not lie in one plane with the
    // surface under it.
    Mesh(Object(world_, "GateStripe", &cp, {0, 0.03f, 0}), MeshRenderer::Shape::Quad,
         {10, 0.02f, 1}, kGreen);
  }

  // The pose is where the bus's own origin should come to rest. The area is shifted 0.5 forward
  // like the body box, and 4 by 13 against the body's 2.5 by 11.5 leaves 0.75 on each side and at
  // each end.
  void PickUpPoint(GameObject& course) {
    GameObject& point = Object(world_, "PickPoint", &course, {}, false);
    ContentObjectBuilder::Place(point, course_.PickUpPoint.Pose);
    t_.PickPoint = &point;
    Trigger(point, "PickPoint", {0, 2, 0.5f}, {4, 3, 13});
    Mesh(Object(world_, "PickPointMark", &point, {0, 0.02f, 0.5f}), MeshRenderer::Shape::Quad,
         {4, 1, 13}, {0.2f, 0.5f, 1, 0.5f});
    Mesh(Object(world_, "BusStopSign", &point, {6, 1.5f, 6}), MeshRenderer::Shape::Cylinder,
         {0.2f, 3, 0.2f}, {0.9f, 0.9f, 0.2f, 1});
    GameObject& group = Object(world_, "Passengers", &point);
    group.SetTag("Passenger");
    const auto& children = course_.PickUpPoint.Children;
    // The children wait in a row at x 5.5, outside the stopping area and on the side of the bus's
    // door. They stand 1.5 apart from z 2.5, so three of them are at 2.5, 4.0 and 5.5.
    for (std::size_t i = 0; i < children.size(); ++i) {
      GameObject& child =
          Object(world_, children[i], &group, {5.5f, 0, 2.5f + 1.5f * static_cast<float>(i)});
      child.AddComponent<Animator>();
      // Standing on the ground, not half in it: the mesh is drawn about its object's centre.
      Mesh(Object(world_, "Figure", &child, {0, 0.65f, 0}), MeshRenderer::Shape::Cylinder,
           {0.5f, 1.3f, 0.5f}, kChildColours[i % kChildColours.size()]);
      auto& walker = child.AddComponent<KidsMove>();
      walker.speed = kChildSpeed;
      // Switched off, so the child stands still until something enables the walk.
      walker.SetEnabled(false);
    }
  }

  // Everything in the bay is its child and laid out in bus space: a bus with the bay's position
  // and heading has its box inside the lines and each corner sensor over its own mark.
  void ParkingBay(GameObject& course) {
    GameObject& bay = Object(world_, "ParkingPoint", &course, {}, false);
    ContentObjectBuilder::Place(bay, course_.Bay);
    Trigger(bay, "Parking", {0, 2, 0.5f}, {4, 3, 13});
    auto& marks = bay.AddComponent<TutorialBayMarks>();
    // Only x and z come from the corner. The mark's trigger is 0.9 square, so a corner may be up
    // to 0.45 off along either axis of the bay and still be over its mark.
    for (std::size_t i = 0; i < kCorners.size(); ++i) {
      GameObject& mark = Object(world_, std::string(kCornerTags[i]) + "Mark", &bay,
                                {kCorners[i].x, 0.05f, kCorners[i].z});
      Trigger(mark, kCornerTags[i], {}, {0.9f, 0.1f, 0.9f});
      // Painted where the sensor looks: the waiting colour until that corner agrees.
      GameObject& paint = Object(world_, "Paint", &mark, {});
      Mesh(paint, MeshRenderer::Shape::Quad, {0.9f, 1, 0.9f}, BayMarks::kWaitingColor);
      // Mesh has just given the patch a material of its own. It is replaced by the one
      // TutorialBayMarks holds, and that component gets the renderer too, so all four patches
      // start on the same waiting material.
      paint.GetComponent<MeshRenderer>()->Material = marks.Waiting;
      marks.Marks[i] = paint.GetComponent<MeshRenderer>();
    }
    // Each entry is a position and a size. The two end lines are 4.2 wide to cover the outer edges
    // of the side lines: 2 * 2 + 0.2.
    const std::array<std::pair<Vector3, Vector3>, 4> lines{{{{-2, 0.02f, 0.5f}, {0.2f, 1, 13}},
                                                            {{2, 0.02f, 0.5f}, {0.2f, 1, 13}},
                                                            {{0, 0.02f, 7}, {4.2f, 1, 0.2f}},
                                                            {{0, 0.02f, -6}, {4.2f, 1, 0.2f}}}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      GameObject& line = Object(world_, "BayLine" + std::to_string(i + 1), &bay, lines[i].first);
      Mesh(line, MeshRenderer::Shape::Quad, lines[i].second, Color::White());
      // Only the four lines go into this list; the corner patches are left to TutorialBayMarks.
      t_.ParkingPointMesh.push_back(line.GetComponent<MeshRenderer>());
    }
    t_.Yellow = Material::Make("Yellow", {1, 0.85f, 0, 1});
    t_.ParkingPoint = &bay;
    t_.TransBusesMainObject = &Object(world_, "TransBusesMainObject", &bay);
    for (int i = 0; i < kBusCount; ++i) {
      // Same size and offset as the bus's body box, so the outline fills the space the bus takes
      // when parked. Each starts hidden.
      GameObject& outline = Object(world_, "TranBusInParkingPoint" + std::to_string(i + 1),
                                   t_.TransBusesMainObject, {0, 1.7f, 0.5f}, false);
      Mesh(outline, MeshRenderer::Shape::Box, {2.5f, 2.65f, 11.5f}, {1, 1, 0.3f, 0.3f});
      t_.TranBusInParkingPoint.push_back(&outline);
    }
  }

  // --- the interface -------------------------------------------------------------------------
  void Interface() {
    // The number orders the canvases: 0 for the driving controls, 1 here and 2 for the completion,
    // so these panels lie over the controls.
    GameObject& canvas = UiBuilder::AddCanvas(world_, "TutorialCanvas", 1);
    PlayPanel(canvas);

    GameObject& engine = UiBuilder::AddPanel(canvas, "EngineStartPanel", kClear, false);
    // The callbacks capture this plain pointer and not the Builder, which is a temporary and gone
    // once the scene is built, while the presses come later. The component has to live as long as
    // the buttons can be pressed.
    Tutorial* t = &t_;
    Button& start = UiBuilder::AddButton(engine, "EngineStartButton", "START ENGINE", {0, -230},
                                         {480, 130}, UiPalette::Go, Icon::Engine);
    start.Bind("OnEngineStartButtonClick", [t] { t->OnEngineStartButtonClick(); });
    UiBuilder::PopIn(start.Object());

    GameObject& instruction = UiBuilder::AddPanel(canvas, "InstructionPanel", kPanelBackdrop);
    t_.InstructionPanel = &instruction;
    // The lesson's words stand on a card under a title, the way a level's instructions do, with
    // room for three lines of them and the button.
    UiBuilder::AddCard(instruction, "InstructionCard", {0, 40}, {1300, 520});
    UiBuilder::AddTitle(instruction, "InstructionTitle", "Driving school", {0, 220}, {1200, 100})
        .Icon = Icon::Bus;
    t_.InstructionText =
        &UiBuilder::AddLabel(instruction, "InstructionText", "", {0, 70}, {1160, 170}, 40);
    // The sound sits on the text's own object, as it does for the notification, so code that holds
    // the Text can reach it through Object().
    t_.InstructionText->Object().AddComponent<AudioSource>(Clip("typing", 0.5), true);
    Button& letsGo = UiBuilder::AddButton(instruction, "LetsGoButton", "LET'S GO", {0, -120});
    letsGo.Bind("OnLetsGoButtonClick", [t] { t->OnLetsGoButtonClick(); });
    letsGo.Object().SetActive(false);
    t_.LetsGoButton = &letsGo.Object();
    t_.EngineStartPanel = &engine;

    GameObject& skip = UiBuilder::AddPanel(canvas, "SkipPanel", kPanelBackdrop, false);
    t_.SkipPanel = &skip;
    UiBuilder::AddCard(skip, "SkipCard", {0, 0}, {1500, 640});
    UiBuilder::AddLabel(skip, "SkipPanelText", "Skip the tutorial by watching a video?", {0, 150},
                        {1400, 200}, UiBuilder::kTitleFontSize);
    UiBuilder::AddButton(skip, "SkipYesButton", "YES", {-300, -150})
        .Bind("OnSkipTutorialYesNoClick", "Yes", [t] { t->OnSkipTutorialYesNoClick("Yes"); });
    UiBuilder::AddButton(skip, "SkipNoButton", "NO", {300, -150})
        .Bind("OnSkipTutorialYesNoClick", "No", [t] { t->OnSkipTutorialYesNoClick("No"); });
    // Drawn above the other panels, so it is never covered.
    Button& skipButton = UiBuilder::AddButton(canvas, "SkipButton", "SKIP", {820, 470}, {220, 100});
    // Opening the question needs no call to the flow component; only the answer reaches it, as the
    // text Yes or No.
    skipButton.BindShow(skip);
    t_.SkipButton = &skipButton.Object();
  }

  void PlayPanel(GameObject& canvas) {
    // No backdrop: the driving controls on the canvas below stay pressable.
    GameObject& panel = Object(world_, "PlayPanel", &canvas);
    panel.AddComponent<RectTransform>().Stretch();
    t_.PlayPanel = &panel;
    Tutorial* t = &t_;

    // The camera and the lights where the levels have them, under the skip button.
    Button& camera = UiBuilder::AddButton(panel, "ChangeCameraButton", "CAMERA", {0, 0}, {270, 110},
                                          UiPalette::Raised, Icon::Camera);
    // AddButton placed it from the centre; Anchor ties it to the top right corner instead, so it
    // keeps its distance from there. At 170 in, with half its width of 270, it ends 35 from the
    // edge.
    Anchor(camera.Object(), {1, 1}, {-170, -215});
    camera.Bind("OnChangeCameraButtonClick", [t] { t->OnChangeCameraButtonClick(); });
    // Placed by hand because the number's badge stands between arrow and button. The button ends
    // at -135, the badge runs from -140 to -220 and the arrow from -260 to -340.
    AddArrow(camera.Object(), {-300, 0}, Icon::Right);
    // On the button, so that it shows with it, on a badge as in the levels.
    Image& badge = *UiBuilder::AddCard(camera.Object(), "CameraNumberBadge", {-180, 0}, {80, 90})
                        .GetComponent<Image>();
    // The badge is only a backing for the number, so it should not catch presses.
    badge.RaycastTarget = false;
    cameraNumber_ =
        &UiBuilder::AddLabel(camera.Object(), "CameraNumberText", "1", {-180, 0}, {80, 80});
    cameraNumber_->Face = Text::FontFace::Mono;
    Button& headlights = UiBuilder::AddButton(panel, "HeadlightsButton", "LIGHTS", {0, 0},
                                              {270, 110}, UiPalette::Raised, Icon::Headlights);
    Anchor(headlights.Object(), {1, 1}, {-170, -355});
    headlights.Bind("OnHeadlightsButtonClick", [t] { t->OnHeadlightsButtonClick(); });
    // The button ends 55 below its middle and the glow, 10 high, is centred 68 below it, which
    // leaves a gap of 8.
    t_.HeadlightsButtonGlow =
        &ControlLook::Lamp(headlights.Object(), "HeadlightsButtonGlow", {0, -68}, false, {200, 10});

    GameObject& notification = UiBuilder::AddCard(panel, "Notification", {0, 215}, {1100, 120});
    notification.SetActive(false);
    t_.Notification = &notification;
    t_.NotificationText =
        &UiBuilder::AddLabel(notification, "NotificationText", "", {0, 0}, {1060, 110}, 36);
    t_.NotificationText->Object().AddComponent<AudioSource>(Clip("typing", 0.5), true);

    // The stop's bar, clear as a level's: the dashboard's stop gauge shows it.
    GameObject& bar = UiBuilder::AddBox(panel, "ParkingImage", {0, 60}, {600, 36}, kClear);
    // The bar is drawn clear, but its FillAmount still carries the value of the stop: each bus
    // gets this Image, and the dashboard's source passes it on from the current bus. Removed as
    // invisible, it would leave that gauge with nothing to show.
    Image& fill = *bar.GetComponent<Image>();
    fill.Fill = Image::FillMethod::Horizontal;
    fill.FillAmount = 0;
    fill.RaycastTarget = false;
    bar.SetActive(false);
    parkingImage_ = &fill;

    // The door's button where the levels have it.

    Button& door =
        UiBuilder::AddButton(panel, "OpenGateButton", "OPEN DOOR", ControlLook::kDoorPrompt,
                             {340, 120}, UiPalette::Go, Icon::Door);
    door.Bind("OnOpenGateButtonClick", [t] { t->OnOpenGateButtonClick(); });
    door.Object().SetActive(false);
    UiBuilder::PopIn(door.Object());
    // One button serves all the buses; Bus gives each of them this pointer.
    openGateButton_ = &door.Object();

    // Points at the gear lever: pull it down to reverse into the bay.
    t_.GearDownHand = &ControlLook::Lamp(panel, "GearDownHand", {0, 0}, false, {70, 70});
    // Same anchor and x as the gear lever, and 220 above the lever's centre (420 against 200), so
    // the two have to be moved together.
    Anchor(*t_.GearDownHand, {1, 0}, {-550, 420});
    t_.GearDownHand->GetComponent<Image>()->Color = kArrow;
    Text& down = UiBuilder::AddLabel(*t_.GearDownHand, "GearDownHandIcon", "", {0, 0}, {70, 70});
    down.Icon = Icon::Down;
    down.FontSize = 48;
    cameraButton_ = &camera.Object();
  }

  // With both anchors on one point, the position becomes an offset from that point: {1, 1} is the
  // top right corner and {1, 0} the bottom right. The element must already have a RectTransform.
  static void Anchor(GameObject& element, Vector2 anchor, Vector2 at) {
    auto* rect = element.GetComponent<RectTransform>();
    rect->AnchorMin = rect->AnchorMax = anchor;
    rect->AnchoredPosition = at;
  }

  // The hint that points at the control being taught: above it, pointing down, unless placed
  // elsewhere.
  static void AddArrow(GameObject& control) {
    // The arrow is 80 high, so a centre 60 above the control's top edge leaves a gap of 20. For a
    // control 110 high the centre is at 55 + 60 = 115 and the lower edge at 75.
    AddArrow(control, {0, control.GetComponent<RectTransform>()->SizeDelta.y / 2 + 60}, Icon::Down);
  }
  static void AddArrow(GameObject& control, Vector2 at, const char* icon) {
    GameObject& arrow = ControlLook::Lamp(control, "Arrow", at, true, {80, 80});
    arrow.GetComponent<Image>()->Color = kArrow;
    Text& symbol = UiBuilder::AddLabel(arrow, "ArrowIcon", "", {0, 0}, {80, 80});
    symbol.Icon = icon;
    symbol.FontSize = 52;
  }

  // A control the tutorial counts presses on: a button bound to the lesson as well as the
  // control itself.
  GameObject& TaughtControl(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 at,
                            Vector2 size, int index) {
    GameObject& control = ControlLook::Element(parent, name, anchor, at, size);
    Tutorial* t = &t_;
    // The index is the control's place in UiObjectsToOffOnStart and ClickToCount: 0 accelerator, 1
    // brake, 2 steering. It is captured by value, since the parameter is gone when the press
    // comes.
    control.AddComponent<Button>().Bind("OnUIButtonClick", std::to_string(index),
                                        [t, index] { t->OnUIButtonClick(index); });
    return control;
  }

  // The controls of the levels, where the levels have them with the pedals on the right hand:
  // the pedals, the lever, the wheel or the steer keys (whichever the control type shows), the
  // indicators, hazard lights and the horn.
  void VehicleControlsCanvas() {
    GameObject& canvas = UiBuilder::AddCanvas(world_, "VehicleControlsCanvas", 0);
    canvas.AddComponent<DashboardReactions>();
    t_.VehicleControlsCanvas = &canvas;
    Tutorial* t = &t_;
    // Player is read at each call and not once here, so the gauges follow whichever bus is
    // current. While there is none, both pointers are null, and the gauges are handed an empty
    // Bus.
    ControlLook::Dashboard(canvas).Source = [t] {
      const TutorialPlayer* bus = t->Player;
      return DashboardGauges::Bus{bus ? bus->Car() : nullptr, bus ? bus->ParkingImage : nullptr};
    };

    GameObject& accelerator =
        TaughtControl(canvas, "Accelerator", {1, 0}, {-150, 170}, ControlLook::kPedalSize, 0);
    ControlLook::Pedal(accelerator, true);
    accelerator.AddComponent<Pedal>().PedalKind = Pedal::Kind::Accelerator;
    AddArrow(accelerator);
    GameObject& brake =
        TaughtControl(canvas, "Brake", {1, 0}, {-350, 170}, ControlLook::kPedalSize, 1);
    ControlLook::Pedal(brake, false);
    brake.AddComponent<Pedal>().PedalKind = Pedal::Kind::Brake;
    brake.AddComponent<AudioSource>(Clip("brake", 1.0));
    brake.AddComponent<BrakeSound>();
    AddArrow(brake);

    // The steering control of every control type is taught at once: the buttons, the wheel
    // or tilt, whichever the chosen type shows (tilt has no widget, only the label).
    GameObject& steer =
        ControlLook::Element(canvas, "SteerButtons", {0, 0}, {275, 230}, {500, 420});
    GameObject& left = TaughtControl(steer, "LeftButton", UiBuilder::kCentre, {-125, -80},
                                     ControlLook::kSteerKeySize, 2);
    ControlLook::SteerKey(left, false);
    left.AddComponent<SteerButton>().ButtonSide = SteerButton::Side::Left;
    // Shares index 2 with the left key, so presses on either one go to the same steering count.
    GameObject& right = TaughtControl(steer, "RightButton", UiBuilder::kCentre, {125, -80},
                                      ControlLook::kSteerKeySize, 2);
    ControlLook::SteerKey(right, true);
    right.AddComponent<SteerButton>().ButtonSide = SteerButton::Side::Right;
    GameObject& wheel = ControlLook::Element(steer, "SteeringWheel", UiBuilder::kCentre, {-25, 20},
                                             ControlLook::kWheelSize);
    ControlLook::SteeringWheel(wheel);
    wheel.AddComponent<SteeringWheel>();
    UiBuilder::AddTitle(steer, "SteerLabel", "STEER", {0, -195}, {300, 40}, 28).Color =
        UiPalette::Muted;
    // Nearer than the default place: the holder reaches 210 above its centre, so at 250 the
    // arrow's lower edge meets the holder's top, where the default of 270 would leave a gap of 20.
    AddArrow(steer, {0, 250}, Icon::Down);

    for (GameObject* control : {&accelerator, &brake, &steer}) {
      control->SetActive(false);
    }
    // This list and ClickToCount go by the index given to TaughtControl, so an entry added to one
    // needs a partner in the other. The camera button is the fourth: it has its own callback, and
    // a count of 1 where the others have 3.
    t_.UiObjectsToOffOnStart = {&accelerator, &brake, &steer, cameraButton_};
    cameraButton_->SetActive(false);
    t_.ClickToCount = {3, 3, 3, 1};

    GameObject& lever =
        ControlLook::Element(canvas, "GearLever", {1, 0}, {-550, 200}, ControlLook::kLeverSize);
    ControlLook::Dress(lever);
    auto& slider = lever.AddComponent<Slider>();
    // The value grows as the lever is pulled down, which is the move the gear hint asks for when
    // reversing.
    slider.Orientation = Slider::Direction::TopToBottom;
    lever.AddComponent<GearLever>();
    // The lamps are taken by position, in the order D, N, R.
    const auto lamps = ControlLook::LeverLamps(lever);
    t_.DGlow = lamps[0];
    t_.NGlow = lamps[1];
    t_.RGlow = lamps[2];

    using Kind = DashboardButton::Kind;
    // Dashboard returns the glow and not the button, because the glow is what the flow component
    // holds. The keys are 220 apart and the glows 180 wide, so 40 stays free between them.
    t_.LeftSignalGlow =
        &Dashboard(canvas, "LeftIndicatorButton", Kind::LeftIndicator, -220, "LeftSignalGlow");
    t_.HazardLightGlow = &Dashboard(canvas, "HazardButton", Kind::Hazard, 0, "HazardLightGlow");
    t_.RightSignalGlow =
        &Dashboard(canvas, "RightIndicatorButton", Kind::RightIndicator, 220, "RightSignalGlow");
    GameObject& horn =
        ControlLook::Element(canvas, "HornButton", {0, 0}, {150, 540}, ControlLook::kHornSize);
    ControlLook::Horn(horn);
    horn.AddComponent<AudioSource>(Clip("horn", 1.0), true);
    horn.AddComponent<Horn>();
  }

  // A dashboard key along the top, with its glow under it.
  GameObject& Dashboard(GameObject& canvas, const std::string& name, DashboardButton::Kind kind,
                        float x, const std::string& glowName) {
    GameObject& button =
        ControlLook::Element(canvas, name, UiBuilder::kCentre, {x, ControlLook::kDashboardKeyY},
                             ControlLook::kDashboardKeySize);
    ControlLook::DashboardKey(button, kind);
    button.AddComponent<Button>();
    button.AddComponent<DashboardButton>().ButtonKind = kind;
    return ControlLook::Lamp(button, glowName, {0, -ControlLook::kDashboardGlowDrop}, false,
                             {180, 14});
  }

  // In a column at the right, as a level's results: the course's last view has the bus in the
  // middle, and the big banner shown with the completion fills the bottom left.
  void CompletionCanvas() {
    GameObject& canvas = UiBuilder::AddCanvas(world_, "TutorialCompleteCanvas", 2);
    // The canvas is hidden as a whole, so the panels inside can already be set to the state in
    // which they should first appear.
    canvas.SetActive(false);
    t_.TutorialCompleteCanvas = &canvas;
    Tutorial* t = &t_;
    constexpr float x = 670;
    constexpr float width = 520;
    constexpr Vector2 button{440, 110};
    UiBuilder::AddPanel(canvas, "TutorialCompleteBackdrop", kResultsVeil);
    // Created after the backdrop and before the panels, so the confetti is drawn over the veil but
    // behind the cards and their text.
    t_.TutorialCompleteEffects = &Object(world_, "TutorialCompleteEffects", &canvas, {}, false);
    t_.TutorialCompleteEffects->AddComponent<RectTransform>().Stretch();
    auto& confetti = t_.TutorialCompleteEffects->AddComponent<ParticleSystem>();
    confetti.Kind = ParticleSystem::Effect::Confetti;
    confetti.RealTime = true;

    // Each panel has a card as tall as what it shows under the title: the reward's one row stood
    // on the offer's card with its lower half bare.
    constexpr float kCardTop = 490;
    GameObject& offer = UiBuilder::AddPanel(canvas, "DoubleRewardPanel", kClear);
    t_.DoubleRewardPanel = &offer;
    // A card hangs from kCardTop, its centre being the top less half its height: 490 - 190 = 300
    // here and 490 - 150 = 340 for the reward. Both top edges stay at 490, so the one title at 430
    // fits either card.
    UiBuilder::AddCard(offer, "OfferCard", {x, kCardTop - 190}, {width, 380});
    UiBuilder::AddLabel(offer, "DoubleRewardMessage", "Watch a video to multiply\nyour reward",
                        {x, 340}, {width - 60, 80})
        .Color = UiPalette::Muted;
    Text& multiplier = UiBuilder::AddLabel(offer, "WatchAdText", "2X", {x, 215}, {400, 130}, 88);
    multiplier.Face = Text::FontFace::Bold;
    multiplier.Color = UiPalette::Coin;
    t_.WatchAdText = &multiplier.Object();
    UiBuilder::AddButton(offer, "GetRewardButton", "WATCH VIDEO", {x, 0}, button, UiPalette::Go,
                         Icon::Video)
        .Bind("OnGetRewardClick", [t] { t->OnGetRewardClick(); });
    UiBuilder::AddButton(offer, "CloseDoubleRewardButton", "NO, THANKS", {x, -135}, button,
                         UiPalette::Raised, Icon::Close)
        .Bind("OnCloseDoubleRewardPanel", [t] { t->OnCloseDoubleRewardPanel(); });

    GameObject& done = UiBuilder::AddPanel(canvas, "TutorialCompletePanel", kClear, false);
    t_.TutorialCompletePanel = &done;
    UiBuilder::AddCard(done, "RewardCard", {x, kCardTop - 150}, {width, 300});
    UiBuilder::AddLabel(done, "TotalRewardLabel", "Reward", {x - 70, 285}, {320, 80}, 40).Align =
        Text::Alignment::Left;
    // The text is made from TutorialReward during the build, so the reward must be set before it.
    // A later change does not reach this label by itself.
    t_.TotalRewardText = &UiBuilder::AddLabel(
        done, "TotalRewardText", std::to_string(t_.TutorialReward), {x + 130, 285}, {220, 100}, 64);
    t_.TotalRewardText->Face = Text::FontFace::Mono;
    t_.TotalRewardText->Color = UiPalette::Coin;
    t_.TotalRewardText->Align = Text::Alignment::Right;
    UiBuilder::AddButton(done, "NextButton", "NEXT", {x, 0}, button, UiPalette::Go, Icon::Next)
        .Bind("OnNextButtonClick", [t] { t->OnNextButtonClick(); });
    // Between the word and the sum, once the sum is paid.
    t_.Coins = &UiBuilder::AddBox(done, "Coins", {x + 10, 285}, {70, 70}, Color::White());
    t_.Coins->GetComponent<Image>()->Picture = InterfaceArt::Of(world_).Coin();
    t_.Coins->SetActive(false);
    // Last, so that it stands on either panel's card.
    Text& title = UiBuilder::AddTitle(canvas, "TutorialCompleteTitle", "Tutorial complete",
                                      {x, 430}, {width - 40, 90}, 56);
    title.Icon = Icon::Trophy;
    title.Color = UiPalette::Coin;
  }

  // --- cameras and buses -----------------------------------------------------------------------
  // Under the completion every camera is off: the course's last view stays, bus and all.
  void LastView() {
    GameObject& camera = Object(world_, "LastViewCamera", nullptr);
    // Depth orders the cameras: -100 here, 1 for a bus's own views, 2 for the door and completion
    // shots and 3 for the opening cut. The last view is the lowest, so it does not cover another
    // camera that is on.
    camera.AddComponent<Camera>().Depth = -100;
    auto& last = camera.AddComponent<LastViewCamera>();
    last.Subjects = t_.Buses;
    // Inactive and without a model here; LastViewCamera gets it together with the buses.
    last.StandIn = &Object(world_, "LastViewBus", nullptr, {}, false);
    last.StandIn->AddComponent<ModelRenderer>();
  }

  // One chase camera is shared by all the buses, so it is made without a parent and before them.
  void VehicleCamera() {
    GameObject& chase = Object(world_, "VehicleCamera", nullptr, {0, 5, -14}, false);
    chase.AddComponent<Camera>();
    chase.AddComponent<ChaseCamera>();
    t_.VehicleCamera = &chase;

    GameObject& cut = Object(world_, "CutScene", nullptr, {18, 9, -22}, false);
    cut.AddComponent<Camera>().Depth = 3;
    const Vector3 start = course_.Start.Position;
    // The offset is turned by the start heading, so the shot shows the bus from the same side
    // however the course file turns it: heading 0 gives start + (18, 9, -22), heading 180 gives
    // start + (-18, 9, 22). This replaces the position given at creation.
    cut.GetTransform().SetPosition(start + Quaternion::Euler(0, course_.Start.Heading, 0) *
                                               Vector3{18, 9, -22});
    // Aimed after the move, since the direction depends on where the camera stands.
    cut.GetTransform().LookAt(start + Vector3{0, 1.5f, 0});
    t_.CutScene = &cut;
  }

  // The camera is left at the bus's origin, because its place is set in use: Bus gives each one a
  // target view beside it.
  static TargetCamera& CutSceneCamera(World& world, GameObject& bus, const std::string& name) {
    GameObject& o = Object(world, name, &bus, {}, false);
    o.AddComponent<Camera>().Depth = 2;
    return o.AddComponent<TargetCamera>();
  }

  // All the buses are placed on the same start pose and start inactive. Their boxes fill the same
  // space there, so only one can be active without overlapping another.
  void Bus(int index) {
    GameObject& bus = Object(world_, "TutorialBus" + std::to_string(index + 1), nullptr, {}, false);
    ContentObjectBuilder::Place(bus, course_.Start);
    auto& box = bus.AddComponent<BoxCollider>();
    // With the centre below, the box spans 0.375 to 3.025 in height and -5.25 to 6.25 in length.
    // The bay, the outlines, the sensors and the cameras are placed to suit these numbers and have
    // to change with them.
    box.Size = {2.5f, 2.65f, 11.5f};
    box.Center = {0, 1.7f, 0.5f};
    bus.AddComponent<Rigidbody>().Mass = 11000;
    bus.AddComponent<CarController>();
    // Exhaust smoke from the tail pipe while the engine runs, thicker under throttle.
    auto& smoke = bus.AddComponent<VehicleSmoke>();
    auto& exhaust =
        Object(world_, "Exhaust", &bus, {0.8f, 0.5f, -5.2f}).AddComponent<ParticleSystem>();
    exhaust.Kind = ParticleSystem::Effect::Smoke;
    exhaust.Color = {0.55f, 0.55f, 0.58f, 0.8f};
    smoke.SmokeParticle = {&exhaust};
    // The bus's model, as in the levels, on the bus itself (so its body box never shows).
    bus.AddComponent<ModelRenderer>().Model =
        kBusModels[static_cast<std::size_t>(index) % kBusModels.size()];
    auto& p = bus.AddComponent<TutorialPlayer>();
    p.Tutorial = &t_;
    p.ParkingImage = parkingImage_;
    p.OpenGateButton = openGateButton_;
    p.CameraNumberText = cameraNumber_;
    p.VehicleCamera = t_.VehicleCamera;
    // On the right wall, at half the width of 2.5. The Kerb and Door waypoints have the same z of
    // 4.6, so a moved door takes them along.
    p.Doors = &Object(world_, "Doors", &bus, {1.25f, 1.2f, 4.6f});
    p.Doors->AddComponent<Animator>();
    p.Lights = &Object(world_, "Lights", &bus, {0, 1.2f, 6.3f}, false);
    p.Headlights = &Object(world_, "Headlights", &bus, {0, 1, 6.3f}, false);
    auto& beam = p.Headlights->AddComponent<Light>();
    beam.Type = Light::Kind::Spot;
    beam.Range = 40;
    Object(world_, "All Audio Sources", &bus)
        .AddComponent<AudioSource>(Clip("engine", 2.0), true)
        .PlayOnAwake = true;

    GameObject& coins = Object(world_, "CoinsParticles", &bus, {0, 3, 0});
    auto& sparkle = coins.AddComponent<ParticleSystem>();
    sparkle.Kind = ParticleSystem::Effect::Sparkle;
    p.CoinsParticles = {&sparkle};

    for (std::size_t c = 0; c < kCorners.size(); ++c) {
      GameObject& sensor =
          Object(world_, std::string("Sensor") + kCornerTags[c], &bus, kCorners[c]);
      // Looking straight down at the bay's mark under this corner.
      sensor.GetTransform().SetLocalRotation(Quaternion::LookRotation({0, -1, 0}, {0, 0, 1}));
      auto& s = sensor.AddComponent<BackParking>();
      s.RaycastDistance = kSensorRay;
      s.Player = &p;
      // Exactly one of the four flags is true for each sensor and tells it which corner it stands
      // for.
      s.FL = c == 0;
      s.FR = c == 1;
      s.BL = c == 2;
      s.BR = c == 3;
    }

    GameObject& cameras = Object(world_, "AllCamerasObject", &bus);
    p.AllCamerasObject = &cameras;
    // The first view is the chase camera's (this marker, where the chase camera sits, is where
    // the door and completion cameras set off from); the bus's own cameras come after it.
    GameObject& chaseView = Object(world_, "PlayerCamera1", &cameras, {0, 5, -14});
    chaseView.GetTransform().SetLocalRotation(Quaternion::Euler(12, 0, 0));
    // The views are numbered by their place in this list: 0 is this marker, 1 the roof and 2 the
    // view from above. The marker has no Camera of its own, so code that walks the list cannot
    // count on finding one in the first entry.
    p.PlayerCameras.push_back(&chaseView);
    // Over the front of the roof, clear of the body: a camera inside it sees only the body.
    GameObject& cab = Object(world_, "PlayerCamera2", &cameras, {0, 3.8f, 7}, false);
    // At 3.8 up and z 7 the camera is 0.775 above the top of the body box and 0.75 ahead of its
    // front.
    cab.GetTransform().SetLocalRotation(Quaternion::Euler(10, 0, 0));
    cab.AddComponent<Camera>().Depth = 1;
    p.PlayerCameras.push_back(&cab);
    // From 22 up and tilted 70 degrees down, the middle of the view meets the ground 22 / tan 70 =
    // 8 ahead of the camera, at z 2, so the bus stays near the middle of the picture.
    GameObject& top = Object(world_, "PlayerCamera3", &cameras, {0, 22, -6}, false);
    top.AddComponent<Camera>().Depth = 1;
    top.GetTransform().SetLocalRotation(Quaternion::Euler(70, 0, 0));
    p.PlayerCameras.push_back(&top);

    p.ParkingPointCamera = &CutSceneCamera(world_, bus, "ParkingPointCamera");
    p.ParkingPointTargetView =
        &Object(world_, "ParkingPointTargetView", &bus, {7, 3, 9}).GetTransform();
    p.ParkingPointTargetView->LookAt({1.25f, 1, 4.6f});
    p.LevelCompleteCamera = &CutSceneCamera(world_, bus, "LevelCompleteCamera");
    p.LevelCompleteTargetView =
        &Object(world_, "LevelCompleteTargetView", &bus, {10, 7, -12}).GetTransform();
    p.LevelCompleteTargetView->LookAt({0, 1, 0});

    GameObject& paths = Object(world_, "GroundToBusWaypoints", &bus);
    // Path w is stored at index w. Its three points are added in the order in which a child
    // boards: from the kerb through the door to the seat.
    for (int w = 0; w < kWalkerPaths; ++w) {
      GameObject& path = Object(world_, "Path" + std::to_string(w), &paths);
      Object(world_, "Kerb", &path, {3.6f, 0, 4.6f});
      Object(world_, "Door", &path, {1.2f, 0.3f, 4.6f});
      // The division is done on integers before the cast, so two paths share a row: 0 and 1 sit at
      // 3.0, 2 and 3 at 1.9, 4 and 5 at 0.8, 6 and 7 at -0.3. Even paths take the left seat and
      // odd ones the right.
      const float row = 3.0f - 1.1f * static_cast<float>(w / 2);
      Object(world_, "Seat", &path, {w % 2 == 0 ? -0.6f : 0.6f, 1.0f, row});
      p.GroundToBusWaypoints.push_back(&path);
    }
    t_.Buses.push_back(&bus);
  }

  World& world_;
  Tutorial& t_;
  // These four are set by PlayPanel and null until it has run. They are plain pointers to parts of
  // objects in the world; Builder does not own them.
  Image* parkingImage_ = nullptr;
  GameObject* openGateButton_ = nullptr;
  Text* cameraNumber_ = nullptr;
  GameObject* cameraButton_ = nullptr;
  TutorialCourseFile course_;
  ContentObjectBuilder objects_;
};

// The course file of the content directory; a broken one is logged and the plain straight
// course used, so the first drive can always be played.
TutorialCourseFile CourseFile(World& world) {
  // Finding the directory is inside the try as well. Load gives back a finished course or throws,
  // so a half-read one is never laid out. Only exceptions derived from std::exception are caught
  // here.
  try {
    return TutorialCourseFile::Load(PlayContent::Directory(&world) / "tutorial.json");
  } catch (const std::exception& e) {
    Log::Error(std::string("Tutorial: ") + e.what() + "; using the plain course");
    return TutorialCourseFile::Defaults();
  }
}

}  // namespace

// The flow object comes first because the other objects are recorded in its component. The reward
// has to be set before Builder runs, since the completion panel prints it while being built.
// Builder can be a temporary: what outlasts it refers to the component and not to it.
void TutorialScene::Build(World& world) {
  GameObject& flow = world.CreateObject("Tutorial");
  Tutorial& tutorial = flow.AddComponent<Tutorial>();
  tutorial.LevelInstruction = kInstruction;
  tutorial.GetCP = "Drive through the green checkpoint.";
  tutorial.PickKid = "Stop at the blue pick-up point and open the door for the children.";
  tutorial.ParkBus = "Reverse or drive into the marked bay and park the bus.";
  tutorial.TutorialReward = 500;
  Builder(world, tutorial, CourseFile(world)).Build();
}

}  // namespace sb
