/*
 * Adds up frame time until the set duration has passed, showing the share reached as a bar and a
 * percentage, then loads the next scene once.
 */
#include "scenes/placeholder_loading_bar.h"

#include <algorithm>

#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sb {

void PlaceholderLoadingBar::Update() {
  if (done_) return;
  elapsed_ += GetWorld().GetTime().DeltaTime();
  const double fill = std::min(1.0, elapsed_ / seconds_);
  bar_.FillAmount = static_cast<float>(fill);
  label_.SetText(std::to_string(static_cast<int>(fill * 100)) + "%");
  if (fill >= 1.0) {
    // Later updates return early, so the load is not asked for again.
    done_ = true;
    GetWorld().LoadScene(nextScene_);
  }
}

}  // namespace sb
