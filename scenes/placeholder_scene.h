#pragma once

#include <functional>
#include <string>

#include "platform/math/vector2.h"

namespace sb {

class Button;
class GameObject;
class World;

// Stand-in scenes that keep the build list walkable until the real scenes arrive: each is a
// canvas with a title and a few named, bound buttons.
class PlaceholderScene {
 public:
  static void BuildConsent(World& world);
  static void BuildLoading(World& world);
  static void BuildMainMenu(World& world);
  static void BuildGamePlay(World& world);
  static void BuildTutorial(World& world);

 private:
  static GameObject& Canvas(World& world, const std::string& name, const std::string& title);
  static GameObject& Panel(World& world, GameObject& parent, const std::string& name);
  static Button& AddButton(World& world, GameObject& parent, const std::string& name, Vector2 at,
                           const std::string& label);
  static void LoadsScene(Button& button, World& world, const std::string& scene);
};

}  // namespace sb
