/*
 * Searches a shrinking series of sizes for the first at which a text fits its box, and returns
 * that size with the lines to draw. FitInto drives the search: a one-liner is tried on its own
 * line first, and otherwise, or when that shrinks it too far, each size is wrapped afresh and
 * checked. Widths come solely from the caller's measure function, and no state is kept between
 * calls.
 */
#include "platform/ui/text_fitter.h"

#include <algorithm>
#include <cmath>

namespace sb {
namespace {

std::vector<std::string> Paragraphs(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // With <=, an empty text or one ending in a line break still yields a last empty line: "a\n"
  // gives "a" and "".
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool Fits(const std::vector<std::string>& lines, float size, float width, float height,
          const TextFitter::Measure& measure) {
  if (static_cast<float>(lines.size()) * size * TextFitter::kLineHeight > height * 1.001f) {
    return false;
  }
  return std::all_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return measure(line, size) <= width * 1.001f;
  });
}

}  // namespace

std::vector<std::string> TextFitter::Wrap(const std::string& text, float size, float width,
                                          const Measure& measure) {
  std::vector<std::string> lines;
  for (const std::string& paragraph : Paragraphs(text)) {
    std::string line;
    std::size_t i = 0;
    while (i <= paragraph.size()) {
      const std::size_t next = std::min(paragraph.find(' ', i), paragraph.size());
      const std::string word = paragraph.substr(i, next - i);
      std::string candidate = line;
      if (!candidate.empty()) candidate += ' ';
      candidate += word;
      // Width is tested only once the line holds something, so a single word wider than the box
      // still gets a line and is never split.
      if (!line.empty() && measure(candidate, size) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      i = next + 1;
    }
    lines.push_back(line);
  }
  return lines;
}

TextFitter::Fit TextFitter::FitInto(const std::string& text, float size, float width, float height,
                                    float minimum, bool oneLine, const Measure& measure) {
  if (!(size > 0) || !std::isfinite(size)) return {size, Paragraphs(text)};
  height = std::max(height, size * kLineHeight);
  minimum = std::clamp(minimum, 1.0f, size);
  // Nothing fits below this: the last try, drawn as it comes.
  const float floor = std::min(minimum, 4.0f);
  float s = size;
  Fit single;
  if (oneLine) {
    const std::vector<std::string> lines = Paragraphs(text);
    for (; s >= minimum * 0.999f; s *= kStep) {
      if (Fits(lines, s, width, height, measure)) {
        single = {s, lines};
        break;
      }
    }
    // A one-liner that keeps most of its size stays on its line; one that would shrink well
    // below its peers breaks into lines instead where its box has room for them at a larger size.
    if (single.Size >= size * kKeepOnOneLine) return single;
  }
  // Wrapping has to beat the one-liner's size. From 40, a one-liner that fits at about 30.9 is
  // below 32 (80 %), so wrapped lines are tried from 40 down to about 32.6 before it is accepted.
  for (s = size; s >= floor && s > single.Size; s *= kStep) {
    std::vector<std::string> lines = Wrap(text, s, width, measure);
    if (Fits(lines, s, width, height, measure)) return {s, std::move(lines)};
  }
  if (single.Size > 0) return single;
  return {floor, Wrap(text, floor, width, measure)};
}

}  // namespace sb
