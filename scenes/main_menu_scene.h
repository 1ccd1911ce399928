#pragma once

#include <string>
#include <vector>

namespace sb {

class GameObject;
class MainMenu;
class World;

// The scene "MainMenu": one canvas holding every panel of the menu, with each button bound to
// the menu operation it calls (and its argument), and every object the menu's fields name
// carrying that field's name. Mode buttons are "PassengerMode", "ParkingMode" and
// "MultistoreyMode" (their names make the mode-lock keys); level buttons are
// "PassengerLevelButton1" … and so on per mode.
class MainMenuScene {
 public:
  // One screen of the level grids shows four levels; they stand far enough apart that the
  // neighbouring pages' levels lie wholly off the screen, clear of the paging arrows.
  static constexpr float kLevelStride = 446;
  static constexpr int kLevelsPerPage = 4;

  static void Build(World& world);

  // Where a grid stands to show the page that begins at level `firstLevel` (counted from 1).
  static float GridPositionFor(int firstLevel);

 private:
  static void AddCoinCounter(GameObject& canvas, MainMenu& menu);
  static void AddMainPanel(GameObject& canvas, MainMenu& menu);
  static void AddBusSelection(GameObject& canvas, MainMenu& menu);
  static void AddStatBars(GameObject& panel, MainMenu& menu);
  static void AddBuyOptions(GameObject& panel, MainMenu& menu);
  static void AddModeSelection(GameObject& canvas, MainMenu& menu);
  static void AddLevelPanels(GameObject& canvas, MainMenu& menu);
  static GameObject& AddLevelPanel(GameObject& canvas, MainMenu& menu, const std::string& mode,
                                   int count, GameObject*& grid, std::vector<GameObject*>& buttons,
                                   void (MainMenu::*onLevel)(int));
  static void AddSettings(GameObject& canvas, MainMenu& menu);
  static void AddSoundPage(GameObject& page, MainMenu& menu);
  static void AddControlsPage(GameObject& page, MainMenu& menu);
  static void AddGraphicsPage(GameObject& page, MainMenu& menu);
  static void AddFreeCoins(GameObject& canvas, MainMenu& menu);
  static void AddDailyReward(GameObject& canvas, MainMenu& menu);
  static void AddExit(GameObject& canvas, MainMenu& menu);
  static void AddRewardedInterPopup(GameObject& canvas, MainMenu& menu);
  static void AddLoading(GameObject& canvas, MainMenu& menu);
  static void AddNotifications(GameObject& canvas, MainMenu& menu);
  static void AddCrossPromotion(GameObject& canvas, MainMenu& menu);
};

}  // namespace sb
