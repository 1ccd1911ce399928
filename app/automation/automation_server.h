#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "app/automation/automation_context.h"
#include "app/automation/automation_reply.h"
#include "app/automation/automation_request.h"

namespace sb {

// Speaks the automation protocol: one JSON request per line in, one JSON response per line out,
// in order. Operations live in a registry by name; the server itself knows none of them, and
// it works on any pair of streams (standard input and output, or a socket later).
//
// Whatever arrives — broken JSON, an overlong line, a deep nest, an unknown operation, a
// handler that throws — becomes `ok: false` with a message, and the session goes on.
class AutomationServer {
 public:
  using Handler = std::function<AutomationReply(AutomationContext&, const AutomationRequest&)>;

  static constexpr std::size_t kMaxLineBytes = 1 << 20;
  static constexpr int kMaxJsonDepth = 64;

  explicit AutomationServer(AutomationContext& context) : context_(context) {}

  // Adds an operation; registering a name again replaces the earlier handler.
  void Register(std::string op, Handler handler);
  bool Has(std::string_view op) const { return handlers_.find(op) != handlers_.end(); }

  // Answers one request line; the returned text is one JSON object without a newline.
  std::string HandleLine(std::string_view line);
  // The answer to a line that was longer than kMaxLineBytes.
  std::string TooLongResponse() const;

  // Answers every line of `in` on `out` until the input ends, a request ends the session, or
  // the game finishes. Blank lines are skipped.
  void Serve(std::istream& in, std::ostream& out);

  AutomationContext& Context() { return context_; }

 private:
  AutomationReply Dispatch(const nlohmann::json& request);

  AutomationContext& context_;
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace sb
