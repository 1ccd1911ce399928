#include "platform/os/url_rules.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless_operating_system.h"
#include "platform/sdl/desktop_operating_system.h"
#include "tests/net/temp_dir.h"

namespace sb {
namespace {

struct OpenCase {
  std::string Url;
  bool Allowed;
};

// One table for both operating systems: headless must refuse exactly what desktop refuses.
const std::vector<OpenCase> kOpenCases = {
    {"https://example.org/page?x=1#top", true},
    {"HTTP://Example.org", true},
    {"https://127.0.0.1:8443/a", true},
    {"https://[::1]:443/", true},
    {"market://details?id=com.studio.game", true},
    {"market://details?id=", true},  // rate with an empty package name still opens the page
    {"market://dev?id=", true},
    {"", false},
    {"example.org", false},
    {"file:///etc/passwd", false},
    {"javascript://alert(1)", false},
    {"intent://scan#Intent;end", false},
    {"ftp://example.org/", false},
    {"https://", false},
    {"https://user:pass@evil.example/", false},
    {"https://exa mple.org/", false},
    {"https://example.org/\"quoted\"", false},
    {"https://example.org/\n", false},
    {"https://example.org/caf\xc3\xa9", false},
    {"https://-rf/", false},
    {"https://example.org:99999/", false},
    {"https://example.org:/", false},
    {"market://", false},
    {"market://Details?id=x", false},
    {"https://example.org/" + std::string(UrlRules::kMaxLength, 'a'), false},
};

TEST(UrlRules, OpeningAllowsOnlyWebAndStoreAddressesOnEveryOperatingSystem) {
  std::vector<std::vector<std::string>> launched;
  DesktopOperatingSystem desktop("com.studio.bus", "https://store.example/apps/",
                                 [&](const std::vector<std::string>& argv) {
                                   launched.push_back(argv);
                                   return true;
                                 });
  HeadlessOperatingSystem headless("com.studio.bus");
  for (const auto& c : kOpenCases) {
    SCOPED_TRACE(c.Url);
    EXPECT_EQ(UrlRules::ForOpening(c.Url).Allowed, c.Allowed);
    const auto before = launched.size();
    EXPECT_EQ(desktop.OpenUrl(c.Url), c.Allowed);
    EXPECT_EQ(launched.size(), before + (c.Allowed ? 1 : 0));
    EXPECT_EQ(headless.OpenUrl(c.Url), c.Allowed);
  }
  EXPECT_EQ(headless.RefusedUrls().size() + headless.OpenedUrls().size(), kOpenCases.size());
}

TEST(UrlRules, DesktopStartsXdgOpenWithTheStoreAddressAsItsWebPage) {
  std::vector<std::vector<std::string>> launched;
  DesktopOperatingSystem desktop("com.studio.bus", "https://store.example/apps/",
                                 [&](const std::vector<std::string>& argv) {
                                   launched.push_back(argv);
                                   return true;
                                 });
  EXPECT_TRUE(desktop.OpenUrl("market://details?id=com.studio.other"));
  EXPECT_TRUE(desktop.OpenUrl("https://example.org/p"));
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[0],
            (std::vector<std::string>{"xdg-open",
                                      "https://store.example/apps/details?id=com.studio.other"}));
  EXPECT_EQ(launched[1], (std::vector<std::string>{"xdg-open", "https://example.org/p"}));
  // A launcher that cannot start reports the failure.
  DesktopOperatingSystem broken("x", "", [](const std::vector<std::string>&) { return false; });
  EXPECT_FALSE(broken.OpenUrl("https://example.org/"));
}

TEST(UrlRules, StoreAddressesNeedAWebBaseThatIsAWebAddress) {
  EXPECT_FALSE(UrlRules::ForOpening("market://details?id=x", "javascript:").Allowed);
  EXPECT_EQ(UrlRules::ForOpening("market://details?id=x", "").Target, "market://details?id=x");
}

TEST(UrlRules, FetchingIsHttpsOnlyUnlessInsecureIsAllowed) {
  struct Case {
    std::string Url;
    bool Secure;    // allowed by default
    bool Insecure;  // allowed with allowInsecure
  };
  const std::vector<Case> cases = {
      {"https://example.org/feed.xml", true, true},
      {"http://example.org/feed.xml", false, true},
      {"market://details?id=x", false, false},
      {"file:///etc/passwd", false, false},
      {"https://a@b/", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Url);
    EXPECT_EQ(UrlRules::ForFetching(c.Url, false).Allowed, c.Secure);
    EXPECT_EQ(UrlRules::ForFetching(c.Url, true).Allowed, c.Insecure);
  }
}

TEST(DesktopOperatingSystem, RecordsSettingsAndKnowsItsIdentifier) {
  DesktopOperatingSystem desktop("com.studio.bus", "",
                                 [](const std::vector<std::string>&) { return true; });
  EXPECT_EQ(desktop.AppIdentifier(), "com.studio.bus");
  desktop.SetQualityLevel(2);
  desktop.SetNeverSleep(true);  // without a window there is no screensaver to switch
  EXPECT_EQ(desktop.QualityLevel(), 2);
  EXPECT_TRUE(desktop.NeverSleep());
  desktop.Share("Subject", "Title", "Message + link");  // no clipboard without a window: logged, kept
  EXPECT_EQ(desktop.LastSharedText(), "Message + link");
  EXPECT_FALSE(desktop.QuitRequested());
  desktop.Quit();
  EXPECT_TRUE(desktop.QuitRequested());
}

}  // namespace
}  // namespace sb

namespace sb {
namespace {

// The system's opener gets standard input, output and error and nothing else of the game's:
// not the store, not the socket of a live transfer, not even a descriptor opened without
// close-on-exec.
TEST(DesktopOperatingSystem, TheOpenerInheritsNoDescriptorOfTheGame) {
  test::TempDir dir;
  dir.Write("xdg-open",
            "#!/bin/sh\nls /proc/self/fd > \"$SB_FD_LIST.part\"\n"
            "mv \"$SB_FD_LIST.part\" \"$SB_FD_LIST\"\n");
  std::filesystem::permissions(dir.Path() / "xdg-open", std::filesystem::perms::owner_all);
  const int leaked = ::open(dir.File("leaked").c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(leaked, 3);
  const std::string list = dir.File("fds");
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.Path().string() + ":" + path).c_str(), 1);
  setenv("SB_FD_LIST", list.c_str(), 1);
  {
    DesktopOperatingSystem desktop("com.studio.bus", "https://store.example/apps/");
    EXPECT_TRUE(desktop.OpenUrl("https://example.org/p"));
    for (int i = 0; i < 400 && !std::filesystem::exists(list); ++i) usleep(10000);
  }
  setenv("PATH", path.c_str(), 1);
  ::close(leaked);
  std::ifstream in(list);
  ASSERT_TRUE(in) << "the opener did not run";
  std::vector<int> fds;
  for (int fd = 0; in >> fd;) fds.push_back(fd);
  // ls lists its own descriptor of the folder it reads, the lowest free one.
  EXPECT_EQ(fds, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace sb
