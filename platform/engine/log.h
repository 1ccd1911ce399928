#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sb {

enum class LogLevel { Debug, Info, Warning, Error };

// Diagnostic lines for developers, on standard error; never shown to the player.
// A sink can be installed (tests capture lines with it); the level filters what is written.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  static void SetLevel(LogLevel level);
  // Replaces the sink; returns the previous one so a scope can restore it.
  static Sink SetSink(Sink sink);
};

}  // namespace sb
