#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace sb {

class World;

// Sends the player out of the game: to this app's page in the store (to rate it), to the
// studio's page (more games), to the privacy page, and to the system's share sheet with a
// prepared text. A persistent singleton; nothing it opens is validated here (the operating
// system applies its own address rules).
class FeedbackMoreGamesGenericShareManager : public Component {
 public:
  static constexpr const char* kObjectName = "FeedbackMoreGamesGenericShareManager";
  // The store's details page for an app; the package name follows it directly.
  static constexpr const char* kStoreDetailsAddress =
      "https://store.example.com/store/apps/details?id=";
  static constexpr const char* kStoreDetailsSetting = "links.store_details";
  static constexpr const char* kDefaultDeveloperPage = "https://store.example.com/developer/studio";

  // One step of building the send intent, as the system receives it.
  struct IntentStep {
    std::string Operation;  // "new", "setAction", "setType", "putExtra", "startActivity"
    std::string Key;
    std::string Value;
    bool operator==(const IntentStep&) const = default;
  };

  // The recorded manager; when there is none, a new persistent object with the defaults.
  static FeedbackMoreGamesGenericShareManager* Instance(World& world);

  std::string FeedbackAndroidPackageName;
  std::string DeveloperPageLinkAndroid = kDefaultDeveloperPage;
  std::string GameTitleAndroid = "'Game Title' Here For Generic Share";
  std::string GameSubjectAndroid = "'Game Subject' For Generic Share";
  std::string GameMessageToShareAndroid = "Message + Game Link";
  std::string PrivacyLink;

  void OpenFeedback();
  void OpenMoreGames();
  void OpenPrivacyPolicy();
  void OpenShareIt();

  // The store address OpenFeedback opens.
  std::string FeedbackAddress() const;
  // The send intent OpenShareIt starts, step by step.
  std::vector<IntentStep> ShareIntentSteps() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Open(const std::string& address) const;
  // Hands a built send intent to the system's share sheet.
  void StartActivity(const std::vector<IntentStep>& intent);

  bool isDuplicate_ = false;
};

}  // namespace sb
