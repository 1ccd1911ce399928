/*
 * Fetches the cross-promotion feed, filters its three sections into lists of entries and keeps one
 * interstitial picture downloaded. InitializeCrossPromotion starts the fetch, and SetupFromFeed
 * parses the text and sets a ready flag per section. The banner and interstitial components poll
 * those flags before reading lists or pictures, so a flag is raised only after its data is stored.
 * LoadInterstitialAd can be called again to choose the next interstitial.
 */
#include "services/cp_manager.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/persistent_singleton.h"
#include "platform/engine/world.h"
#include "platform/net/http_client.h"
#include "platform/os/operating_system.h"
#include "platform/settings/settings.h"
#include "platform/xml/xml_parser.h"

namespace sb {

CPManager* CPManager::Instance(World& world) {
  return PersistentSingleton<CPManager>::Create(world, "CPManager");
}

void CPManager::Awake() {
  // A manager that fails to claim the slot leaves its feed link alone.
  if (!PersistentSingleton<CPManager>::Claim(*this)) return;
  World& world = GetWorld();
  CpAdsXmlFileLink = kReleaseFeedLink;
  if (const auto* settings = world.Services().Get<Settings>()) {
    // A non-empty setting overrides the release link; an empty one leaves it in place.
    if (auto link = settings->GetString("cp.feed_url"); !link.empty()) CpAdsXmlFileLink = link;
  }
}

void CPManager::OnDestroy() {
  GetWorld().Instances().Clear(this);
}

void CPManager::InitializeCrossPromotion() {
  const auto* parser = GetWorld().Services().Get<XmlParser>();
  CpAdsXml = parser ? parser->NewDocument() : nullptr;
  StartCoroutine(LoadCpAdsXmlCo());
}

Coroutine CPManager::LoadCpAdsXmlCo() {
  auto* http = GetWorld().Services().Get<HttpClient>();
  // On this and the failure path below the ready flags are untouched, so components waiting on
  // them keep waiting.
  if (!http) co_return;
  auto request = http->GetText(CpAdsXmlFileLink);
  co_await request->Finished();
  if (!request->Succeeded()) {
    Log::Info("CPManager: no feed: " + request->Error());
    co_return;
  }
  SetupFromFeed(request->Text());
}

void CPManager::SetupFromFeed(std::string_view text) {
  const auto* parser = GetWorld().Services().Get<XmlParser>();
  if (!parser) return;
  // Always a fresh document: entries kept from an earlier feed still point into the old one.
  CpAdsXml = parser->NewDocument();
  std::string error;
  if (!CpAdsXml->Load(text, &error)) {
    Log::Info("CPManager: unreadable feed: " + error);
    return;
  }
  XmlNode root = CpAdsXml->DocumentElement();
  if (!root.HasChildNodes()) return;
  // A section absent from this feed keeps the list and flag of an earlier one; a section that is
  // present sets its flag anew, even to false.
  if (XmlNode section = root.Child("bannericonads")) {
    IsBannerIconAdsNodeReady = FilterAndSetupAdNode("bannericonads", section);
  }
  if (XmlNode section = root.Child("bannerrectads")) {
    IsBannerRectAdsNodeReady = FilterAndSetupAdNode("bannerrectads", section);
  }
  if (XmlNode section = root.Child("interstitialads")) {
    IsInterstitialAdsNodeReady = FilterAndSetupAdNode("interstitialads", section);
    if (IsInterstitialAdsNodeReady) LoadInterstitialAd();
  } else if (IsInterstitialAdsNodeReady) {
    // This feed has no interstitial section but an earlier list is still in use, so a new entry is
    // drawn from that list.
    LoadInterstitialAd();
  }
}

std::string CPManager::FieldOf(const XmlNode& entry, std::string_view field) {
  return entry.Child(field).InnerText();
}

std::string CPManager::OwnIdentifier() const {
  const auto* os = GetWorld().Services().Get<OperatingSystem>();
  // An empty result means the app is unknown, and the self-promotion filter then removes nothing.
  return os ? os->AppIdentifier() : std::string();
}

bool CPManager::FilterAndSetupAdNode(std::string_view adnodename, XmlNode adnodetemp) {
  if (!adnodetemp.HasChildNodes()) return false;
  // Walking a copy of the child list removes each bad child without skipping the one after it.
  for (const XmlNode& child : adnodetemp.ChildNodes()) {
    // Comments and other non-element nodes go too, so what remains can be indexed as ads. An "ad"
    // with imagelink and storelink but no identifier is also removed.
    const bool usable = child.GetType() == XmlNode::Type::Element && child.Name() == "ad" &&
                        child.HasChildNodes() && child.Child("imagelink") &&
                        child.Child("storelink") && child.Child("identifier");
    if (!usable) adnodetemp.RemoveChild(child);
  }
  if (!adnodetemp.HasChildNodes()) return false;
  // The game never promotes itself.
  const std::string own = OwnIdentifier();
  for (const XmlNode& entry : adnodetemp.ChildNodes()) {
    const std::string id = FieldOf(entry, "identifier");
    // The emptiness test keeps an entry with a blank identifier from matching an unknown own
    // identifier.
    if (!id.empty() && id == own) adnodetemp.RemoveChild(entry);
  }
  if (!adnodetemp.HasChildNodes()) return false;
  // Read again after both passes, because the copies they walked still hold the removed nodes.
  auto entries = adnodetemp.ChildNodes();
  if (adnodename == "bannericonads") {
    BannerIconAdsList = std::move(entries);
  } else if (adnodename == "bannerrectads") {
    BannerRectAdsList = std::move(entries);
  } else if (adnodename == "interstitialads") {
    InterstitialAdsList = std::move(entries);
  }
  return true;
}

void CPManager::LoadInterstitialAd() {
  // Lowered first, so with an empty list, or while the new picture is on its way, nobody takes the
  // earlier picture for the new entry.
  IsInterstitialAdReadyToDisplay = false;
  if (InterstitialAdsList.empty()) return;
  const int count = static_cast<int>(InterstitialAdsList.size());
  // The random index must stay below count: 4 entries allow 0 to 3. The empty list was turned away
  // above.
  const XmlNode& entry = InterstitialAdsList[GetWorld().GetRandom().Range(0, count)];
  InterstitialAdStoreLink = FieldOf(entry, "storelink");
  // A download still running belongs to the entry chosen before: its picture must not appear
  // under this entry's store link.
  if (downloadCo_) StopCoroutine(downloadCo_);
  downloadCo_ = StartCoroutine(DownloadInterstitialAdImageCo(FieldOf(entry, "imagelink")));
}

Coroutine CPManager::DownloadInterstitialAdImageCo(std::string imagelink) {
  auto* http = GetWorld().Services().Get<HttpClient>();
  if (!http) co_return;
  auto request = http->GetPicture(std::move(imagelink));
  co_await request->Finished();
  // Emptied before the result is checked, so a failed download does not leave a handle to a
  // finished coroutine.
  downloadCo_ = {};
  // A failure leaves the ready flag down with no retry here; the next LoadInterstitialAd call
  // draws again.
  if (!request->Succeeded()) co_return;
  InterstitialAdTexture.reset();
  InterstitialAdTexture = request->Picture();
  // Raised only with a picture in hand, which is what the waiting interstitial panel goes on to
  // read.
  if (InterstitialAdTexture) IsInterstitialAdReadyToDisplay = true;
}

}  // namespace sb
