/*
 * Carries each request line from text to handler and back to one line of JSON. Serve reads a line,
 * HandleLine checks and parses it, Dispatch looks up the handler by name and runs it, and Render
 * writes the reply. Handlers share one context, through which a request can end the loop.
 */
#include "app/automation/automation_server.h"

#include <exception>

#include "app/automation/automation_error.h"
#include "app/automation/line_reader.h"
#include "app/frame_driver.h"
#include "platform/engine/log.h"

namespace sb {
namespace {

// The parser recurses once per level; a line of a million brackets must not reach it.
bool NestingWithin(std::string_view text, int maxDepth) {
  // Brackets inside strings do not count: {"a":"[["} reaches depth 1. With a limit of 64, the 65th
  // open bracket stops the scan. Whether brackets match is left to the parser.
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        // The next character is skipped, so an escaped quote does not end the string.
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::string Render(const nlohmann::json& id, const AutomationReply& reply) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["id"] = id;
  out["ok"] = reply.Ok();
  if (!reply.Ok()) out["error"] = reply.Error();
  for (const auto& [key, value] : reply.Fields().items()) {
    // A handler's own field by one of these names is dropped, so it cannot overwrite the envelope.
    if (key != "id" && key != "ok" && key != "error") out[key] = value;
  }
  // No indentation keeps the response on one line. Invalid UTF-8 is replaced, where the default
  // would be to throw.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void AutomationServer::Register(std::string op, Handler handler) {
  handlers_[std::move(op)] = std::move(handler);
}

std::string AutomationServer::TooLongResponse() const {
  return Render(nullptr, AutomationReply::Failure("request line longer than " +
                                                  std::to_string(kMaxLineBytes) + " bytes"));
}

std::string AutomationServer::HandleLine(std::string_view line) {
  if (!NestingWithin(line, kMaxJsonDepth)) {
    return Render(nullptr, AutomationReply::Failure("request nested deeper than " +
                                                    std::to_string(kMaxJsonDepth) + " levels"));
  }
  // With exceptions turned off, bad text gives a discarded value, tested next.
  const nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
  if (request.is_discarded()) {
    return Render(nullptr, AutomationReply::Failure("malformed JSON"));
  }
  if (!request.is_object()) {
    return Render(nullptr, AutomationReply::Failure("a request must be a JSON object"));
  }
  // The id is echoed as it came, whatever its JSON type; failures before this point carry null.
  const auto idIt = request.find("id");
  const nlohmann::json id = idIt == request.end() ? nlohmann::json(nullptr) : *idIt;
  return Render(id, Dispatch(request));
}

AutomationReply AutomationServer::Dispatch(const nlohmann::json& body) {
  try {
    AutomationRequest request(body);
    const std::string op = request.Op();
    auto it = handlers_.find(op);
    if (it == handlers_.end()) return AutomationReply::Failure("unknown op \"" + op + "\"");
    return it->second(context_, request);
  } catch (const AutomationError& e) {
    // This must come before the std::exception handler, which would otherwise catch refusals too
    // and log them as internal errors.
    return AutomationReply::Failure(e.what());
  } catch (const std::exception& e) {
    Log::Error(std::string("automation request failed: ") + e.what());
    return AutomationReply::Failure(std::string("internal error: ") + e.what());
  }
}

void AutomationServer::Serve(std::istream& in, std::ostream& out) {
  LineReader reader(in, kMaxLineBytes);
  std::string line;
  while (!context_.EndRequested() && !context_.Driver().Finished()) {
    const auto status = reader.Next(line);
    if (status == LineReader::Status::End) break;
    std::string response;
    if (status == LineReader::Status::TooLong) {
      response = TooLongResponse();
    } else {
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      response = HandleLine(line);
    }
    out << response << '\n';
    // A driver may wait for this answer before it sends more, so it cannot stay in the buffer.
    out.flush();
    // Nobody is listening any more: end the session as if the input had ended.
    if (!out) break;
  }
}

}  // namespace sb
