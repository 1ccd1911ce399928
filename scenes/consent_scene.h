#pragma once

namespace sb {

class GameObject;
class World;

// The first scene of the build list: the consent gate with its notices, its no-connection
// popup and its loading panel, and the persistent managers that live for the whole run.
class ConsentScene {
 public:
  static void Build(World& world);

 private:
  static void AddManagers(World& world);
  static void AddSoundManager(World& world);
  static void AddShareManager(World& world);
  static void AddGate(World& world);
};

}  // namespace sb
