#pragma once

#include <string>

namespace sb::test {

// Encoded pictures for the decoding and download tests, filled with a simple gradient.
std::string EncodePng(int width, int height);
std::string EncodeJpeg(int width, int height);
// A valid, well-compressed grey PNG of width × height (written by Python's zlib, which is quick
// even for pictures far larger than the game accepts). False when it could not be written.
bool WriteLargePng(const std::string& path, int width, int height);
// Only the signature and header chunk of a PNG claiming this size: enough for a header check.
std::string PngHeaderOnly(int width, int height);

}  // namespace sb::test
