#include "app/automation/automation_request.h"

#include <gtest/gtest.h>

#include "app/automation/automation_error.h"

namespace sb {
namespace {

struct IntegerCase {
  const char* body;
  long long min, max;
  bool accepted;
};

// The parser keeps 0 and up as unsigned and negatives as signed: both ends of a range must hold
// for either kind.
TEST(AutomationRequest, AWholeNumberMustLieWithinBothEndsOfItsRange) {
  const IntegerCase cases[] = {
      {R"({"n": 0})", 1, 10, false},     {R"({"n": 1})", 1, 10, true},
      {R"({"n": 10})", 1, 10, true},     {R"({"n": 11})", 1, 10, false},
      {R"({"n": 5})", -10, -1, false},   {R"({"n": -1})", -10, -1, true},
      {R"({"n": -11})", -10, -1, false}, {R"({"n": 2.0})", 1, 10, true},
      {R"({"n": 0.0})", 1, 10, false},   {R"({"n": 2.5})", 1, 10, false},
  };
  for (const IntegerCase& c : cases) {
    const nlohmann::json body = nlohmann::json::parse(c.body);
    const AutomationRequest request(body);
    if (c.accepted) {
      EXPECT_NO_THROW(request.OptionalInteger("n", c.min, c.max)) << c.body;
    } else {
      EXPECT_THROW(request.OptionalInteger("n", c.min, c.max), AutomationError) << c.body;
    }
  }
}

}  // namespace
}  // namespace sb
