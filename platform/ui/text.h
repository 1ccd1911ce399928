#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace sb {

// A line or block of text. Not a raycast target unless asked.
class Text : public Graphic {
 public:
  enum class Alignment { Left, Center, Right };

  Text() { RaycastTarget = false; }
  explicit Text(std::string value) : Value(std::move(value)) { RaycastTarget = false; }

  std::string Value;
  float FontSize = 40;
  Alignment Align = Alignment::Center;

  const std::string& GetText() const { return Value; }
  void SetText(std::string value) { Value = std::move(value); }
};

}  // namespace sb
