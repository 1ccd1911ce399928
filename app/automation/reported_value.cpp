/*
 * Converts floats to JSON numbers by way of their shortest decimal text.
 */
#include "app/automation/reported_value.h"

#include <charconv>
#include <cstdlib>

namespace sb {

double ReportedValue::Of(float value) {
  char buffer[32];
  // One byte is held back for the terminator that strtod needs and to_chars does not write.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  *result.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

nlohmann::ordered_json ReportedValue::Of(Vector3 v) {
  return nlohmann::ordered_json::array({Of(v.x), Of(v.y), Of(v.z)});
}

}  // namespace sb
