#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/picture.h"
#include "platform/xml/xml_document.h"

namespace sb {

class World;

// The cross-promotion feed: downloaded once per run, it lists the studio's other apps for icon
// banners, rectangular banners and full-screen ads, and keeps one full-screen picture ready.
// A persistent singleton.
class CPManager : public Component {
 public:
  static constexpr std::string_view kTestingFeedLink =
      "https://cp.schoolbus.example/cp/xmls/cpadstesting.xml";
  static constexpr std::string_view kReleaseFeedLink =
      "https://cp.schoolbus.example/cp/xmls/zkgooglecpads.xml";

  // The recorded manager; made on a new persistent object "CPManager" when there is none.
  static CPManager* Instance(World& world);

  std::string CpAdsXmlFileLink{kTestingFeedLink};
  std::shared_ptr<XmlDocument> CpAdsXml;
  std::vector<XmlNode> BannerIconAdsList;
  bool IsBannerIconAdsNodeReady = false;
  std::vector<XmlNode> BannerRectAdsList;
  bool IsBannerRectAdsNodeReady = false;
  std::vector<XmlNode> InterstitialAdsList;
  bool IsInterstitialAdsNodeReady = false;
  bool IsInterstitialAdReadyToDisplay = false;
  std::shared_ptr<const Picture> InterstitialAdTexture;
  std::string InterstitialAdStoreLink;

  // Called once by the consent gate: a new empty document, then the fetch.
  void InitializeCrossPromotion();

  bool BannerIconAdNodeStatus() const { return IsBannerIconAdsNodeReady; }
  const std::vector<XmlNode>& GetBannerIconAdsList() const { return BannerIconAdsList; }
  bool BannerRectAdNodeStatus() const { return IsBannerRectAdsNodeReady; }
  const std::vector<XmlNode>& GetBannerRectAdsList() const { return BannerRectAdsList; }

  // Chooses a random full-screen entry and downloads its picture.
  void LoadInterstitialAd();
  bool IsInterstitialAdReady() const { return IsInterstitialAdReadyToDisplay; }
  const std::shared_ptr<const Picture>& GetInterstitialAdImage() const {
    return InterstitialAdTexture;
  }
  const std::string& GetInterstitialAdStoreLink() const { return InterstitialAdStoreLink; }

  // Reads a downloaded feed into the three lists (the part of the fetch after the download).
  void SetupFromFeed(std::string_view text);
  // Drops every unusable entry of a section, then every entry promoting this app itself, and
  // keeps what is left as the section's list. False when nothing is left.
  bool FilterAndSetupAdNode(std::string_view adnodename, XmlNode adnodetemp);

  // The text of an entry's field ("identifier", "imagelink", "storelink").
  static std::string FieldOf(const XmlNode& entry, std::string_view field);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Coroutine LoadCpAdsXmlCo();
  Coroutine DownloadInterstitialAdImageCo(std::string imagelink);
  std::string OwnIdentifier() const;

  CoroutineHandle downloadCo_;
};

}  // namespace sb
