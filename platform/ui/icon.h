/*
 * Names each symbol as a constant string and gathers them all in one array, so that code can use a
 * symbol by name while a font loader can go through the whole set. Everything is constexpr, so
 * nothing has to be initialised at run time.
 */
#pragma once

#include <array>

namespace sb {

// The symbols of the interface's icon font, as UTF-8 for Text::Icon. The font's private-use
// code points; the desktop interface bakes exactly these into its font atlas.
struct Icon {
  // Each constant is a null-terminated string holding one code point, not a single char: in UTF-8,
  // U+F04B takes the three bytes EF 81 8B. The literals are ordinary narrow ones, so the
  // compiler's execution character set must be UTF-8. Compare symbols by content, as equal
  // pointers are not promised for equal literals.
  static constexpr const char* Play = "\uf04b";
  static constexpr const char* Pause = "\uf04c";
  static constexpr const char* Settings = "\uf013";
  static constexpr const char* Sound = "\uf028";
  static constexpr const char* SoundOff = "\uf026";
  static constexpr const char* Camera = "\uf030";
  static constexpr const char* Headlights = "\uf0eb";
  static constexpr const char* Door = "\uf090";
  static constexpr const char* Horn = "\uf0a1";
  static constexpr const char* IndicatorLeft = "\uf060";
  static constexpr const char* IndicatorRight = "\uf061";
  static constexpr const char* Hazard = "\uf071";
  static constexpr const char* Lock = "\uf023";
  static constexpr const char* Star = "\uf005";
  static constexpr const char* StarEmpty = "\uf006";
  static constexpr const char* Coin = "\uf1c0";
  static constexpr const char* Back = "\uf053";
  static constexpr const char* Close = "\uf00d";
  static constexpr const char* Home = "\uf015";
  static constexpr const char* Replay = "\uf01e";
  static constexpr const char* Next = "\uf051";
  static constexpr const char* Check = "\uf00c";
  static constexpr const char* Video = "\uf03d";
  static constexpr const char* Gift = "\uf06b";
  static constexpr const char* Share = "\uf1e0";
  static constexpr const char* Rate = "\uf164";
  static constexpr const char* More = "\uf00a";
  static constexpr const char* Privacy = "\uf132";
  static constexpr const char* Exit = "\uf08b";
  static constexpr const char* Cart = "\uf07a";
  static constexpr const char* Bus = "\uf207";
  static constexpr const char* Left = "\uf0d9";
  static constexpr const char* Right = "\uf0da";
  static constexpr const char* Down = "\uf0d7";
  static constexpr const char* Traffic = "\uf1b9";
  static constexpr const char* Map = "\uf279";
  static constexpr const char* Arrow = "\uf124";
  static constexpr const char* Wheel = "\uf1cd";
  static constexpr const char* Tilt = "\uf10b";
  static constexpr const char* Buttons = "\uf11b";
  static constexpr const char* Graphics = "\uf03e";
  static constexpr const char* Parking = "\uf041";
  static constexpr const char* Building = "\uf1ad";
  static constexpr const char* Child = "\uf1ae";
  static constexpr const char* Clock = "\uf017";
  static constexpr const char* Gauge = "\uf0e4";
  static constexpr const char* Engine = "\uf011";
  static constexpr const char* Trophy = "\uf091";
  static constexpr const char* Info = "\uf05a";
  static constexpr const char* Wifi = "\uf1eb";
  static constexpr const char* Download = "\uf019";
  static constexpr const char* Hand = "\uf25a";  // a pointing hand: "press here"

  // Lists every constant above once, in the order of declaration. Nothing checks this, so a new
  // symbol must be added in both places, or code that relies on this list will miss it. The
  // element type and the size, now 52, are deduced from the entries. It has to stay below the
  // constants, because an initialiser inside the class can only use members already declared.
  static constexpr std::array kAll{
      Play,     Pause,         Settings,       Sound,   SoundOff, Camera, Headlights, Door,
      Horn,     IndicatorLeft, IndicatorRight, Hazard,  Lock,     Star,   StarEmpty,  Coin,
      Back,     Close,         Home,           Replay,  Next,     Check,  Video,      Gift,
      Share,    Rate,          More,           Privacy, Exit,     Cart,   Bus,        Left,
      Right,    Down,          Traffic,        Map,     Arrow,    Wheel,  Tilt,       Buttons,
      Graphics, Parking,       Building,       Child,   Clock,    Gauge,  Engine,     Trophy,
      Info,     Wifi,          Download,       Hand};
};

}  // namespace sb
