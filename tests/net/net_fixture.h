#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/curl/curl_http_client.h"
#include "platform/engine/world.h"
#include "tests/net/local_https_server.h"
#include "tests/net/temp_dir.h"

namespace sb::test {

// One certificate authority, one HTTPS and one plain HTTP server on 127.0.0.1 for the whole
// program, serving the files that the tests put in Files().
class NetFixture : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  static TempDir& Files();
  static const TestCertificates& Certificates();
  static LocalHttpsServer& Https();
  static LocalHttpsServer& Plain();

  // Options trusting the test authority, with short timeouts.
  static CurlHttpClient::Options TestOptions();
  // Runs frames (with a little real sleep in between, for the worker) until `done` or until
  // `seconds` of real time have passed. True when `done` held.
  static bool PumpUntil(World& world, const std::function<bool()>& done, double seconds = 10);

 protected:
  void SetUp() override;
};

}  // namespace sb::test
