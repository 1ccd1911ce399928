/*
 * Turns the car park's JSON into placed objects and a list of drivable rectangles, and answers how
 * high the surface of such a rectangle is at a point. Load reads the file and passes it to Parse,
 * which checks each field through one reader, so that a failure can name the file and the field.
 * Flat areas and ramps share one type and differ only in their two heights.
 */
#include "scenes/multistorey_file.h"

namespace sb {
namespace {

// [lo, hi] of a two-number field.
void Span(const ContentReader& r, const ContentReader::Json& o, const std::string& where,
          const char* key, float& lo, float& hi) {
  const auto& a = r.Array(o, where, key, true);
  // The size is tested first, so the indexing after it stays in range; equal ends are refused too,
  // since HeightAt divides by the z extent.
  if (a.size() != 2 || !a[0].is_number() || !a[1].is_number() ||
      a[0].get<double>() >= a[1].get<double>()) {
    r.Fail(where + "." + key, "[from, to] with from below to");
  }
  lo = a[0].get<float>();
  hi = a[1].get<float>();
}

}  // namespace

float MultistoreyFile::Area::HeightAt(float x, float z) const {
  // The edges count as inside, so a ramp and a deck that share an edge both give a height there.
  if (x < MinX || x > MaxX || z < MinZ || z > MaxZ) return -1;
  // Linear in z alone: with z from 10 to 30 and heights 0 to 5, z = 15 gives 0 + 5 * 5 / 20 =
  // 1.25.
  return Y0 + (Y1 - Y0) * (z - MinZ) / (MaxZ - MinZ);
}

MultistoreyFile MultistoreyFile::Load(const std::filesystem::path& file) {
  return Parse(ContentReader::ReadFile(file), file.string());
}

MultistoreyFile MultistoreyFile::Parse(const ContentReader::Json& root,
                                       const std::string& fileName) {
  const ContentReader r(fileName);
  MultistoreyFile mp;
  const auto& origin = r.Object(root, "", "origin");
  mp.Origin = {static_cast<float>(r.Number(origin, "origin", "x", {}, -1e4, 1e4)), 0,
               static_cast<float>(r.Number(origin, "origin", "z", {}, -1e4, 1e4))};
  mp.Storey = static_cast<float>(r.Number(root, "", "storey", {}, 3.5, 10));
  mp.Floors = r.Int(root, "", "floors", {}, 1, 10);
  mp.Objects = ContentObjectList::Parse(r, r.Array(root, "", "objects", true), "objects");
  Area apron;
  Span(r, r.Object(root, "", "apron"), "apron", "x", apron.MinX, apron.MaxX);
  Span(r, root["apron"], "apron", "z", apron.MinZ, apron.MaxZ);
  mp.Drivable.push_back(apron);
  const auto& decks = r.Array(root, "", "decks", true);
  for (std::size_t i = 0; i < decks.size(); ++i) {
    const std::string at = "decks[" + std::to_string(i) + "]";
    Area a;
    Span(r, decks[i], at, "x", a.MinX, a.MaxX);
    Span(r, decks[i], at, "z", a.MinZ, a.MaxZ);
    // Equal heights cancel the slope in HeightAt, so a deck at 5 answers 5 all over.
    a.Y0 = a.Y1 = static_cast<float>(r.Number(decks[i], at, "y", {}, 0, 100));
    mp.Drivable.push_back(a);
  }
  const auto& ramps = r.Array(root, "", "ramps", true);
  for (std::size_t i = 0; i < ramps.size(); ++i) {
    const std::string at = "ramps[" + std::to_string(i) + "]";
    Area a;
    Span(r, ramps[i], at, "x", a.MinX, a.MaxX);
    Span(r, ramps[i], at, "z", a.MinZ, a.MaxZ);
    // Span wants the lower height first, so a ramp can only rise towards greater z.
    Span(r, ramps[i], at, "y", a.Y0, a.Y1);
    mp.Drivable.push_back(a);
  }
  return mp;
}

}  // namespace sb
