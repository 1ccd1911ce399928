#pragma once

#include <string>

#include "platform/engine/component.h"

namespace sb {

class Image;
class Text;

// Fills a bar over a few seconds, then loads the next scene, as a loading screen does.
class PlaceholderLoadingBar : public Component {
 public:
  PlaceholderLoadingBar(Image& bar, Text& label, double seconds, std::string nextScene)
      : bar_(bar), label_(label), seconds_(seconds), nextScene_(std::move(nextScene)) {}

 protected:
  void Update() override;

 private:
  Image& bar_;
  Text& label_;
  double seconds_;
  std::string nextScene_;
  double elapsed_ = 0;
  bool done_ = false;
};

}  // namespace sb
