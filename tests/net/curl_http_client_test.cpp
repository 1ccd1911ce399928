/*
 * Exercises the curl-based HTTP client against the fixture's local HTTPS and plain HTTP servers:
 * good fetches, refused and failing answers, certificate checks, time-outs and shutdown. A typical
 * test creates a World, adds a client to its services with the options it needs, starts requests
 * and pumps frames until they are done, and only then reads the results. The served files are
 * written once for the suite. The last test needs no server and checks how the options are read
 * from settings.
 */
#include "platform/curl/curl_http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/settings/settings.h"
#include "platform/stb/stb_image_decoder.h"
#include "tests/net/net_fixture.h"
#include "tests/net/temp_dir.h"
#include "tests/net/test_pictures.h"

namespace sb {
namespace {

// Compared in full with the text received, both directly and at the end of a chain of redirects.
const std::string kFeed = "<cp><bannericonads/></cp>";

class CurlHttpClientTest : public test::NetFixture {
 protected:
  static void SetUpTestSuite() {
    // The base set-up has to come first, as the files below go into the directory the fixture
    // provides.
    NetFixture::SetUpTestSuite();
    auto& files = Files();
    files.Write("feed.xml", kFeed);
    // The padding alone is 2,097,152 bytes, twice the 1,048,576 that the error for this file names
    // as the limit.
    files.Write("big.xml", "<cp>" + std::string(2 << 20, ' ') + "</cp>");
    // Width and height differ so that swapping them would be noticed.
    files.Write("icon.png", test::EncodePng(8, 4));
    files.Write("rect.jpg", test::EncodeJpeg(16, 8));
    // The first 60 bytes keep the PNG signature and header intact, so the file passes for a
    // picture until its data is decoded.
    files.Write("corrupt.png", test::EncodePng(8, 8).substr(0, 60) + std::string(300, '\x33'));
    ASSERT_TRUE(test::WriteLargePng(files.File("huge.png"), 5000, 5000));
  }

  // The world's services take ownership of the client, so the returned reference is good only as
  // long as the world lives. The options come by value: a test can change its own copy without
  // touching other tests.
  static HttpClient& AddClient(World& world, CurlHttpClient::Options options = TestOptions()) {
    return world.Services().Add<HttpClient>(
        std::make_unique<CurlHttpClient>(std::move(options), std::make_unique<StbImageDecoder>()));
  }
};

TEST_F(CurlHttpClientTest, FetchesTextAndPicturesOverVerifiedHttps) {
  World world;
  auto& http = AddClient(world);
  auto text = http.GetText(Https().Url("/feed.xml"));
  auto png = http.GetPicture(Https().Url("/icon.png"));
  auto jpeg = http.GetPicture(Https().Url("/rect.jpg"));
  auto redirected = http.GetText(Https().Url("/redirect/5"));  // the most that is followed
  // All four requests are under way together, and one wait covers them.
  ASSERT_TRUE(PumpUntil(world, [&] {
    return text->IsDone() && png->IsDone() && jpeg->IsDone() && redirected->IsDone();
  }));
  ASSERT_TRUE(text->Succeeded()) << text->Error();
  EXPECT_EQ(text->Text(), kFeed);
  EXPECT_EQ(text->Result().StatusCode, 200);
  // The assertion guards the lines below it, which dereference the picture.
  ASSERT_TRUE(png->Succeeded()) << png->Error();
  EXPECT_EQ(png->Picture()->Width, 8);
  EXPECT_EQ(png->Picture()->Height, 4);
  ASSERT_TRUE(jpeg->Succeeded()) << jpeg->Error();
  EXPECT_EQ(jpeg->Picture()->Width, 16);
  ASSERT_TRUE(redirected->Succeeded()) << redirected->Error();
  EXPECT_EQ(redirected->Text(), kFeed);
}

TEST_F(CurlHttpClientTest, FailsBadAnswersWithoutGrowingOrCrashing) {
  struct Case {
    std::string Name;
    HttpRequest::Kind Kind;
    std::string Url;
    // Only a fragment of the message is compared, so its full wording may change. A fragment such
    // as "rotocol" matches with either a capital or a small first letter.
    std::string ErrorPart;
  };
  // Some rows sit just past a limit: /redirect/6 is one more than the 5 redirects followed by
  // default. The wrong host name row reaches the same server port under the name localhost, so
  // only the name check on the certificate can fail it.
  const std::vector<Case> cases = {
      {"404", HttpRequest::Kind::Text, Https().Url("/missing.xml"), "HTTP 404"},
      {"feed of 2 MiB", HttpRequest::Kind::Text, Https().Url("/big.xml"), "larger than 1048576"},
      {"5000 x 5000 picture", HttpRequest::Kind::Picture, Https().Url("/huge.png"), "exceeds"},
      {"corrupt picture", HttpRequest::Kind::Picture, Https().Url("/corrupt.png"), "picture"},
      {"text as picture", HttpRequest::Kind::Picture, Https().Url("/feed.xml"), "not a PNG"},
      {"six redirects", HttpRequest::Kind::Text, Https().Url("/redirect/6"), "redirects"},
      {"redirect to http", HttpRequest::Kind::Text, Https().Url("/downgrade"), "rotocol"},
      {"plain http", HttpRequest::Kind::Text, Plain().Url("/feed.xml"), "refused"},
      {"file scheme", HttpRequest::Kind::Text, "file:///etc/passwd", "refused"},
      {"wrong host name", HttpRequest::Kind::Text,
       "https://localhost:" + std::to_string(Https().Port()) + "/feed.xml", "certificate"},
  };
  World world;
  auto& http = AddClient(world);
  std::vector<std::shared_ptr<HttpRequest>> requests;
  // Requests are stored in the order of the cases, so one index finds both below.
  for (const auto& c : cases) {
    requests.push_back(c.Kind == HttpRequest::Kind::Text ? http.GetText(c.Url)
                                                         : http.GetPicture(c.Url));
  }
  ASSERT_TRUE(PumpUntil(world, [&] {
    // Refused requests must report being done as well; one that never did would keep this wait
    // going until it gives up.
    return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->IsDone(); });
  }));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    EXPECT_FALSE(requests[i]->Succeeded());
    EXPECT_NE(requests[i]->Error().find(cases[i].ErrorPart), std::string::npos)
        << requests[i]->Error();
    // A failed request hands out no partial result, even when part of the body had already
    // arrived.
    EXPECT_TRUE(requests[i]->Text().empty());
    EXPECT_FALSE(requests[i]->Picture());
  }
}

// The tests' server shakes hands with each client in that client's own thread: a client that
// connects and says nothing does not hold up the next one (under load, queued handshakes made
// the feed tests time out).
TEST_F(CurlHttpClientTest, TheTestServerServesOthersWhileAClientStallsInItsHandshake) {
  // A bare TCP socket: it connects but never sends a byte, so the TLS handshake on the server's
  // side cannot move on.
  const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(Https().Port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  World world;
  auto options = TestOptions();
  // Bounds the wait if the server were held up by the silent client: the request would then end
  // after 3 s as a failure, which the last check reports.
  options.TotalTimeout = 3;
  auto& http = AddClient(world, options);
  auto request = http.GetText(Https().Url("/feed.xml"));
  // The silent socket is closed only after this wait, so the stall lasts for the whole request.
  ASSERT_TRUE(PumpUntil(world, [&] { return request->IsDone(); }));
  ::close(silent);
  EXPECT_TRUE(request->Succeeded()) << request->Error();
}

TEST_F(CurlHttpClientTest, TrustsOnlyTheSystemAuthoritiesWithoutTheExtraOne) {
  World world;
  auto options = TestOptions();
  // Without this file nothing vouches for the issuer of the test server's certificate, so
  // verification has to fail.
  options.CaFile.clear();
  auto& http = AddClient(world, options);
  auto request = http.GetText(Https().Url("/feed.xml"));
  ASSERT_TRUE(PumpUntil(world, [&] { return request->IsDone(); }));
  EXPECT_FALSE(request->Succeeded());
  EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
}

// Only a regular file of a sensible size is read as the extra authority: a directory once
// aborted the game, /dev/zero grew without end and a FIFO hung the start. Each is logged and
// ignored, and requests go on with the system's authorities alone.
TEST_F(CurlHttpClientTest, AnAuthorityFileThatIsNotARegularFileIsLoggedAndIgnored) {
  test::TempDir dir;
  // Opening a FIFO for reading normally blocks until a writer appears, and here none does.
  const std::string fifo = (dir.Path() / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  dir.Write("huge.pem", "");
  const std::string huge = dir.File("huge.pem");
  // 64u << 20 is 67,108,864 bytes. This is a regular file, so only its size can rule it out.
  std::filesystem::resize_file(huge, 64u << 20);  // sparse: takes no room
  for (const std::string& path : {dir.Path().string(), std::string("/dev/zero"), fifo, huge}) {
    SCOPED_TRACE(path);
    std::vector<std::string> errors;
    // The sink has to be in place before the client is created, because the authority file is
    // judged during construction.
    auto previous = Log::SetSink([&](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
    World world;
    auto options = TestOptions();
    options.CaFile = path;
    auto& http = AddClient(world, options);
    // Put back before any request runs: the list then holds only errors from the construction, and
    // the sink cannot outlive the local list it writes to.
    Log::SetSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    auto request = http.GetText(Https().Url("/feed.xml"));
    ASSERT_TRUE(PumpUntil(world, [&] { return request->IsDone(); }));
    // A certificate error, and not some other one, shows that the client still works and got as
    // far as verifying the server.
    EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
  }
}

TEST_F(CurlHttpClientTest, ServerThatNeverAnswersTimesOutWhileFramesRunOn) {
  World world;
  auto options = TestOptions();
  options.TotalTimeout = 1.5;
  auto& http = AddClient(world, options);
  auto request = http.GetText(Https().Url("/hang"));
  int frames = 0;
  // The counter is above zero once incremented, so the left side is always true and the result is
  // that of IsDone(). It counts how often the wait checked its condition. The 8 s limit leaves
  // ample room for the 1.5 s time-out.
  ASSERT_TRUE(PumpUntil(
      world, [&] { return ++frames && request->IsDone(); }, 8));
  EXPECT_GT(frames, 20);  // the main thread kept running frames while the request waited
  EXPECT_FALSE(request->Succeeded());
  EXPECT_NE(request->Error().find("Timeout"), std::string::npos) << request->Error();
}

TEST_F(CurlHttpClientTest, PlainHttpOnlyWhenInsecureFetchingIsAllowed) {
  World world;
  auto options = TestOptions();
  // The same kind of address is refused under the default options, so this flag alone makes the
  // difference.
  options.AllowInsecure = true;
  auto& http = AddClient(world, options);
  auto request = http.GetText(Plain().Url("/feed.xml"));
  ASSERT_TRUE(PumpUntil(world, [&] { return request->IsDone(); }));
  EXPECT_TRUE(request->Succeeded()) << request->Error();
  EXPECT_FALSE(http.GetText("ftp://127.0.0.1/x")->Succeeded());
}

TEST_F(CurlHttpClientTest, ShutdownAbandonsATransferInFlight) {
  // Declared outside the block so that the request can still be looked at once the world and its
  // client are gone.
  std::shared_ptr<HttpRequest> request;
  const auto start = std::chrono::steady_clock::now();
  {
    World world;
    auto& http = AddClient(world);
    request = http.GetText(Https().Url("/hang"));
    // The condition never holds, so this simply runs frames for 0.2 s to get the transfer going.
    // The result is ignored, as running out of time is expected.
    PumpUntil(
        world, [] { return false; }, 0.2);
  }
  // Leaving the block destroys the client in the middle of a transfer; the bound shows that this
  // does not wait for the silent server.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // An abandoned request is never marked as done, so code that keeps one past shutdown must not
  // wait for it.
  EXPECT_FALSE(request->IsDone());
}

TEST(CurlHttpClientOptions, ReadTheNetworkSettings) {
  // One time is a whole number and the other a fraction, so both kinds of JSON number are read.
  Settings settings(nlohmann::json{{"net.connect_timeout", 1},
                                   {"net.total_timeout", 2.5},
                                   {"net.ca_file", "/tmp/ca.pem"},
                                   {"net.allow_insecure", true}});
  const auto o = CurlHttpClient::Options::FromSettings(settings);
  EXPECT_EQ(o.ConnectTimeout, 1);
  EXPECT_EQ(o.TotalTimeout, 2.5);
  EXPECT_EQ(o.CaFile, "/tmp/ca.pem");
  EXPECT_TRUE(o.AllowInsecure);
  // Empty settings give the defaults. The 5 redirects here are what the /redirect/5 and
  // /redirect/6 requests above depend on.
  const auto defaults = CurlHttpClient::Options::FromSettings(Settings());
  EXPECT_EQ(defaults.ConnectTimeout, 10);
  EXPECT_EQ(defaults.TotalTimeout, 30);
  EXPECT_EQ(defaults.MaxRedirects, 5);
  EXPECT_FALSE(defaults.AllowInsecure);
  // No time-out at all is not on offer: 0, a negative time or a non-number reads as the default.
  for (const nlohmann::json& bad : {nlohmann::json(0), nlohmann::json(-3), nlohmann::json(-0.5)}) {
    // Both times get the bad value at once and must fall back separately, to 10 and 30. This
    // matters because libcurl takes a total time-out of 0 as no limit, and -0.5 would become 0 if
    // cut to a whole number.
    const auto o = CurlHttpClient::Options::FromSettings(
        Settings(nlohmann::json{{"net.connect_timeout", bad}, {"net.total_timeout", bad}}));
    EXPECT_EQ(o.ConnectTimeout, 10) << bad;
    EXPECT_EQ(o.TotalTimeout, 30) << bad;
  }
}

}  // namespace
}  // namespace sb
