#pragma once

namespace sb {

// How a tween's progress is shaped over one cycle.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };

// The eased value of progress `t` in 0 … 1 (clamped); 0 and 1 map to themselves.
float ApplyEase(Ease ease, float t);

}  // namespace sb
