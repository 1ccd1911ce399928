#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace sb {

// Reads the entries of a damaged store file page by page, without SQLite: a file cut short
// loses the pages that lead to its rows long before it loses the rows themselves, so SQLite
// reaches none of them. Every b-tree page still in the file that holds rows of our shape is
// read; pages on the free list (old, overwritten data) are skipped.
class PageSalvage {
 public:
  using Values = std::map<std::string, std::variant<int, std::string>, std::less<>>;

  // The (key, integer or text) rows found in the file; empty when it is not a database.
  static Values Read(const std::filesystem::path& file);
};

}  // namespace sb
