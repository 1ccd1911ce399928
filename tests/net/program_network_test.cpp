// The real headless program: it starts without the libraries of the window or the network, and
// fetches the cross-promotion feed over HTTPS through the module it loads for that.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/net/net_fixture.h"
#include "tests/net/test_pictures.h"
#include "tests/support/automation_session.h"

namespace sb {
namespace {

using nlohmann::json;

constexpr const char* kIconButton = "MainMenuCanvas/MainMenuPanel/CPIconBannerAdButton";

// The libraries mapped into a running process, one path a line.
std::string MappedFiles(int pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  return {std::istreambuf_iterator<char>(maps), {}};
}

class ProgramNetworkTest : public test::NetFixture {
 protected:
  static void SetUpTestSuite() {
    NetFixture::SetUpTestSuite();
    Files().Write("program_icon.png", test::EncodePng(8, 8));
    const std::string ad =
        "<ad><storelink>market://details?id=com.a</storelink>"
        "<identifier>com.a</identifier><imagelink>" +
        Https().Url("/program_icon.png") + "</imagelink></ad>";
    Files().Write("program_feed.xml", "<cpads><bannericonads>" + ad + "</bannericonads></cpads>");
  }
};

TEST_F(ProgramNetworkTest, LoadsNoDesktopLibraryAndTheNetworkOnlyForTheFeed) {
  test::TempDir dir;
  test::AutomationSession s(dir.Path(),
                            {"--set", "cp.feed_url=" + Https().Url("/program_feed.xml"), "--set",
                             "net.ca_file=" + Certificates().CaFile, "--set", "ads.latency=0.0"});
  ASSERT_EQ(s.Ask({{"op", "hello"}})["scene"], "Consent");
  const std::string atStart = MappedFiles(s.Child().Pid());
  ASSERT_NE(atStart.find("libc.so"), std::string::npos) << "cannot read the process's maps";
  for (const char* library :
       {"libSDL2", "libX11", "libwayland", "libpulse", "libepoxy", "schoolbus_desktop", "libcurl",
        "libssl", "libgnutls", "schoolbus_https"}) {
    EXPECT_EQ(atStart.find(library), std::string::npos) << library << " loaded at start";
  }

  json r = s.WaitFor({{"path", "Non_EEA_And_Unknown_RegionPrivacyHolder"}, {"active", true}}, 3);
  ASSERT_EQ(r["ok"], true) << r;
  s.Ask({{"op", "click"}, {"handler", "Non_EEA_AgreedAndProceed"}});
  ASSERT_EQ(s.WaitFor({{"scene", "MainMenu"}}, 20)["ok"], true);
  // The banner waits for its picture, which came over HTTPS.
  r = s.WaitFor({{"path", kIconButton}, {"active", true}}, 10);
  EXPECT_EQ(r["ok"], true) << r << "\n" << s.Child().Stderr();
  const std::string online = MappedFiles(s.Child().Pid());
  EXPECT_NE(online.find("schoolbus_https"), std::string::npos);
  EXPECT_EQ(online.find("libSDL2"), std::string::npos);
  EXPECT_EQ(s.Quit(), 0);
}

}  // namespace
}  // namespace sb
