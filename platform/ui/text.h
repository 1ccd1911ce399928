#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace sb {

// A line or block of text. Not a raycast target unless asked.
class Text : public Graphic {
 public:
  enum class Alignment { Left, Center, Right };
  // Regular for reading, Bold for titles and buttons, Mono for numbers that change, so that
  // a counting timer or coin balance does not jitter.
  enum class FontFace { Regular, Bold, Mono };

  Text() { RaycastTarget = false; }
  explicit Text(std::string value) : Value(std::move(value)) { RaycastTarget = false; }

  std::string Value;
  float FontSize = 40;
  Alignment Align = Alignment::Center;
  FontFace Face = FontFace::Regular;
  // A symbol of the icon font (UTF-8) drawn before the value; the value itself stays the words.
  std::string Icon;

  const std::string& GetText() const { return Value; }
  void SetText(std::string value) { Value = std::move(value); }
};

}  // namespace sb
