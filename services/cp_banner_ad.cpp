/*
 * Fills a banner button with one cross-promotion entry and opens that entry's store link on a tap.
 * Start hides the button and runs the coroutine for its banner type, which waits for the manager's
 * section, picks an entry and passes it to SetupAd. SetupAd stores the link and starts the picture
 * download, and the button appears once the picture is in place.
 */
#include "services/cp_banner_ad.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/net/http_client.h"
#include "platform/os/operating_system.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "services/cp_manager.h"

namespace sb {

void CPBannerAd::Start() {
  if (!MyAdBtn) return;
  auto* image = MyAdBtn->Object().GetComponent<Image>();
  if (!image) return;
  // The image found on the button's object replaces whatever was assigned to these two fields
  // before.
  AdImage = image;
  AdBtnObj = &image->Object();
  AdBtnObj->SetActive(false);
  if (bannerAdType == BannerAdType::Icon) {
    StartCoroutine(CheckForBannerIconAdCo());
  } else {
    StartCoroutine(CheckForBannerRectAdCo());
  }
}

Coroutine CPBannerAd::CheckForBannerIconAdCo() {
  CPManager* manager = CPManager::Instance(GetWorld());
  // If the section does not become ready, the coroutine goes on waiting here and the button stays
  // hidden.
  const WaitUntil ready{[manager] { return manager->BannerIconAdNodeStatus(); }};
  co_await ready;
  const auto& list = manager->GetBannerIconAdsList();
  if (list.empty()) co_return;
  // The index relies on Range leaving out its upper bound: with 3 entries it must give 0, 1 or 2.
  SetupAd(list[GetWorld().GetRandom().Range(0, static_cast<int>(list.size()))]);
}

Coroutine CPBannerAd::CheckForBannerRectAdCo() {
  CPManager* manager = CPManager::Instance(GetWorld());
  const WaitUntil ready{[manager] { return manager->BannerRectAdNodeStatus(); }};
  co_await ready;
  const auto& list = manager->GetBannerRectAdsList();
  if (list.empty()) co_return;
  SetupAd(list[GetWorld().GetRandom().Range(0, static_cast<int>(list.size()))]);
}

void CPBannerAd::SetupAd(const XmlNode& entry) {
  AdStoreLink = CPManager::FieldOf(entry, "storelink");
  // A download still running belongs to the entry set up before: its picture must not appear
  // under this entry's store link.
  if (downloadCo_) StopCoroutine(downloadCo_);
  downloadCo_ = StartCoroutine(DownloadBannerAdImageCo(CPManager::FieldOf(entry, "imagelink")));
}

Coroutine CPBannerAd::DownloadBannerAdImageCo(std::string imagelink) {
  auto* http = GetWorld().Services().Get<HttpClient>();
  if (!http) co_return;
  auto request = http->GetPicture(std::move(imagelink));
  co_await request->Finished();
  // The download is over, so the handle is emptied and a later SetupAd has nothing to stop.
  downloadCo_ = {};
  if (!request->Succeeded() || !request->Picture() || !AdImage) co_return;
  AdImage->Picture = request->Picture();
  // One handler however many entries were set up: a tap opens the store once.
  if (!MyAdBtn->IsBoundTo("OnAdClick")) MyAdBtn->Bind("OnAdClick", [this] { OnAdClick(); });
  AdBtnObj->SetActive(true);
}

void CPBannerAd::OnAdClick() {
  if (auto* os = GetWorld().Services().Get<OperatingSystem>()) os->OpenUrl(AdStoreLink);
  if (AdBtnObj) AdBtnObj->SetActive(false);
  Object().SetActive(false);
}

}  // namespace sb
