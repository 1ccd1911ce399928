/*
 * Builds one world and changes its hierarchy step by step, comparing the directory's list with a
 * fresh CanvasDirectory::Collect walk after each step. The steps share the world and the captured
 * objects, so each starts from what the one before it left behind and their order matters.
 */
#include "platform/ui/canvas_directory.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/world.h"
#include "platform/ui/canvas.h"

namespace sb {
namespace {

// The kept list must be what a fresh walk finds after every kind of change to the hierarchy.
TEST(CanvasDirectory, ListsWhatAWalkFindsAfterEveryChangeToTheHierarchy) {
  World world;
  world.RegisterScene("Menu",
                      [](World& w) { w.CreateObject("MenuCanvas").AddComponent<Canvas>(); });
  auto& directory = world.Services().Add<CanvasDirectory>(std::make_unique<CanvasDirectory>());
  GameObject& first = world.CreateObject("First");
  first.AddComponent<Canvas>();
  GameObject& holder = world.CreateObject("Holder");
  GameObject& second = world.CreateObject("Second", &holder);
  Canvas* secondCanvas = &second.AddComponent<Canvas>();
  // Reading the list before the first change gives the directory a result that the later steps can
  // make stale.
  ASSERT_EQ(directory.Canvases(world),
            (std::vector<Canvas*>{first.GetComponent<Canvas>(), secondCanvas}));

  struct Change {
    const char* What;
    std::function<void()> Do;
  };
  GameObject* later = nullptr;
  // The lambdas capture by reference: `later` is null until the first step fills it, so that step
  // must stay ahead of those that move or destroy it.
  const Change changes[] = {
      {"a canvas added to an object",
       [&] {
         later = &world.CreateObject("Later", &holder);
         later->AddComponent<Canvas>();
       }},
      {"a canvas moved into another", [&] { later->SetParent(&first); }},
      {"a canvas moved out again", [&] { later->SetParent(nullptr); }},
      {"siblings reordered", [&] { holder.SetSiblingIndex(0); }},
      {"kept across loads", [&] { world.DontDestroyOnLoad(first); }},
      {"a canvas component destroyed",
       [&] {
         world.Destroy(*secondCanvas);
         world.Frame(0.01);
       }},
      {"a canvas object destroyed",
       [&] {
         world.Destroy(*later);
         world.Frame(0.01);
       }},
      {"a scene loaded", [&] { world.LoadSceneNow("Menu"); }},
  };
  for (const Change& c : changes) {
    c.Do();
    EXPECT_EQ(directory.Canvases(world), CanvasDirectory::Collect(world)) << c.What;
  }
  // Comparing two lists would not notice both being wrong alike, so the count is checked on its
  // own: `first` survives the load, MenuCanvas arrives with it, and the other two canvases were
  // destroyed before.
  EXPECT_EQ(directory.Canvases(world).size(), 2u) << "the menu's and the persistent one";
}

}  // namespace
}  // namespace sb
