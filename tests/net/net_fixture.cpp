/*
 * Keeps one set of directory, certificates and two servers for the tests of a suite, and drives a
 * world's frames while real downloads run. SetUpTestSuite has to run before the accessors, which
 * dereference the shared pointer unchecked.
 */
#include "tests/net/net_fixture.h"

#include <chrono>
#include <thread>

namespace sb::test {
namespace {

// Members are destroyed in reverse order, so the servers stop before their directory is removed.
struct Shared {
  TempDir Dir;
  TestCertificates Certs;
  std::unique_ptr<LocalHttpsServer> Plain;
  std::unique_ptr<LocalHttpsServer> Https;
};
std::unique_ptr<Shared> gShared;

}  // namespace

void NetFixture::SetUpTestSuite() {
  // A repeated call keeps the running servers. After a teardown a new directory is made, so files
  // must be written again.
  if (gShared) return;
  gShared = std::make_unique<Shared>();
  gShared->Certs = TestCertificates::Make(gShared->Dir.Path().string());
  // Plain comes first because the HTTPS server needs its URL, port included, as the downgrade
  // target.
  gShared->Plain =
      std::make_unique<LocalHttpsServer>(gShared->Dir.Path().string(), LocalHttpsServer::Options{});
  LocalHttpsServer::Options tls{gShared->Certs.CertFile, gShared->Certs.KeyFile,
                                gShared->Plain->Url("/feed.xml")};
  gShared->Https = std::make_unique<LocalHttpsServer>(gShared->Dir.Path().string(), tls);
}

void NetFixture::TearDownTestSuite() {
  gShared.reset();
}

void NetFixture::SetUp() {
  // A fatal failure here makes gtest skip the test body.
  ASSERT_TRUE(gShared && gShared->Certs.Ok) << "openssl could not make the test certificates";
  ASSERT_TRUE(gShared->Https->Running() && gShared->Plain->Running()) << "no local server";
}

TempDir& NetFixture::Files() {
  return gShared->Dir;
}
const TestCertificates& NetFixture::Certificates() {
  return gShared->Certs;
}
LocalHttpsServer& NetFixture::Https() {
  return *gShared->Https;
}
LocalHttpsServer& NetFixture::Plain() {
  return *gShared->Plain;
}

CurlHttpClient::Options NetFixture::TestOptions() {
  CurlHttpClient::Options o;
  o.CaFile = gShared->Certs.CaFile;
  o.ConnectTimeout = 5;
  o.TotalTimeout = 10;
  return o;
}

bool NetFixture::PumpUntil(World& world, const std::function<bool()>& done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  // The condition is tested before the deadline, so one that already holds succeeds even with zero
  // seconds.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    world.Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace sb::test
