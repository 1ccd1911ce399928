/*
 * Recovers key-value rows from the raw bytes of a SQLite file by visiting its pages in file order
 * instead of following the tree from its root. Read checks the file header, gathers the free list
 * and hands the remaining whole pages to ReadPage. There each cell that fits its page goes through
 * DecodeRecord, and TakeRow keeps the rows of the right shape. Whatever does not parse is skipped,
 * and the first value found for a key wins.
 */
#include "platform/sqlite/page_salvage.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace sb {
namespace {

// The explicit length keeps the closing zero byte, which is part of the signature.
constexpr std::string_view kMagic{"SQLite format 3\0", 16};
constexpr std::size_t kHeaderSize = 100;
// The entries table is WITHOUT ROWID, so SQLite stores its rows in index pages, and interior pages
// carry rows as well as leaves.
constexpr unsigned char kInteriorIndexPage = 2;
constexpr unsigned char kLeafIndexPage = 10;

// A view of the file's bytes that answers out-of-range reads with nothing.
class Bytes {
 public:
  explicit Bytes(std::string_view data) : data_(data) {}
  std::size_t Size() const { return data_.size(); }
  std::optional<std::uint64_t> BigEndian(std::size_t at, std::size_t width) const {
    if (at + width > data_.size()) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      value = (value << 8) | static_cast<unsigned char>(data_[at + i]);
    }
    return value;
  }
  // SQLite's variable-length integer: up to nine bytes, big-endian, seven bits a byte.
  std::optional<std::uint64_t> Varint(std::size_t& at, std::size_t end) const {
    std::uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
      if (at >= end || at >= data_.size()) return std::nullopt;
      const auto byte = static_cast<unsigned char>(data_[at++]);
      // The ninth byte gives all eight bits (8 * 7 + 8 = 64). Shorter values end at a byte with a
      // clear top bit: 0x81 0x00 reads as 1, then 1 << 7 = 128.
      if (i == 8) return (value << 8) | byte;
      value = (value << 7) | (byte & 0x7f);
      if ((byte & 0x80) == 0) return value;
    }
    return value;
  }
  std::string_view Slice(std::size_t at, std::size_t length) const {
    return data_.substr(at, length);
  }

 private:
  std::string_view data_;
};

// One decoded value. Text points into the file's bytes, so it must not outlive them; TakeRow
// copies what it keeps.
struct Column {
  std::optional<std::int64_t> Integer;
  std::optional<std::string_view> Text;
  bool IsNull = false;
};

// Decodes one record of the entries table: key, int_value, text_value.
std::optional<std::vector<Column>> DecodeRecord(const Bytes& bytes, std::size_t at,
                                                std::size_t length) {
  const std::size_t end = at + length;
  std::size_t cursor = at;
  const auto headerSize = bytes.Varint(cursor, end);
  if (!headerSize || *headerSize > length) return std::nullopt;
  // The header's size counts its own varint, so the values start this far from the start of the
  // record.
  const std::size_t headerEnd = at + *headerSize;
  std::vector<std::uint64_t> types;
  while (cursor < headerEnd) {
    const auto type = bytes.Varint(cursor, headerEnd);
    if (!type) return std::nullopt;
    types.push_back(*type);
  }
  if (types.size() != 3) return std::nullopt;
  std::vector<Column> columns;
  std::size_t body = headerEnd;
  for (const std::uint64_t type : types) {
    Column column;
    std::size_t width = 0;
    if (type == 0) {
      column.IsNull = true;
    } else if (type >= 1 && type <= 6) {
      constexpr std::size_t kWidths[] = {0, 1, 2, 3, 4, 6, 8};
      width = kWidths[type];
      const auto raw = bytes.BigEndian(body, width);
      if (!raw || body + width > end) return std::nullopt;
      // Sign-extend from the stored width.
      const unsigned shift = 64 - static_cast<unsigned>(width) * 8;
      // One stored byte 0xFF is shifted up by 56 bits and back down, giving -1 rather than 255.
      column.Integer = static_cast<std::int64_t>(*raw << shift) >> shift;
    } else if (type == 8 || type == 9) {
      // These two types are the constants 0 and 1 and take no bytes in the body, so width stays 0.
      column.Integer = type == 8 ? 0 : 1;
    } else if (type >= 13 && type % 2 == 1) {
      // Odd types from 13 up are text: type 23 means (23 - 13) / 2 = 5 bytes.
      width = static_cast<std::size_t>((type - 13) / 2);
      if (body + width > end) return std::nullopt;
      column.Text = bytes.Slice(body, width);
    } else {
      return std::nullopt;  // a real or a blob: not a row of ours
    }
    body += width;
    columns.push_back(column);
  }
  return columns;
}

void TakeRow(const std::vector<Column>& row, PageSalvage::Values& values) {
  if (!row[0].Text || row[0].Text->empty()) return;
  std::string key(*row[0].Text);
  // Exactly one value column may be set, as the table's own CHECK demands; other combinations are
  // dropped.
  if (row[1].Integer && row[2].IsNull) {
    if (*row[1].Integer < INT_MIN || *row[1].Integer > INT_MAX) return;
    values.try_emplace(std::move(key), static_cast<int>(*row[1].Integer));
  } else if (row[1].IsNull && row[2].Text) {
    values.try_emplace(std::move(key), std::string(*row[2].Text));
  }
}

void ReadPage(const Bytes& bytes, std::size_t pageStart, std::size_t usable,
              PageSalvage::Values& values) {
  // The first page starts with the file header, so its b-tree header sits 100 bytes in. Cell
  // offsets still count from the start of the page.
  const std::size_t header = pageStart + (pageStart == 0 ? kHeaderSize : 0);
  const auto kind = bytes.BigEndian(header, 1);
  if (kind != kInteriorIndexPage && kind != kLeafIndexPage) return;
  const bool interior = kind == kInteriorIndexPage;
  const auto cells = bytes.BigEndian(header + 3, 2);
  if (!cells) return;
  // An interior page's header is four bytes longer, for its rightmost child's page number.
  const std::size_t pointers = header + (interior ? 12 : 8);
  const std::size_t pageEnd = pageStart + usable;
  // Larger payloads spill onto overflow pages; those rows are not pieced together.
  const std::size_t maxLocal = (usable - 12) * 64 / 255 - 23;
  for (std::size_t i = 0; i < *cells; ++i) {
    const auto offset = bytes.BigEndian(pointers + 2 * i, 2);
    if (!offset || pageStart + *offset >= pageEnd) continue;
    // An interior cell starts with a four-byte child page number, which the walk has no use for.
    std::size_t cursor = pageStart + *offset + (interior ? 4 : 0);
    const auto payload = bytes.Varint(cursor, pageEnd);
    // With 4096 usable bytes maxLocal is 1002, so a payload of 1003 bytes is skipped.
    if (!payload || *payload > maxLocal || cursor + *payload > pageEnd) continue;
    if (auto row = DecodeRecord(bytes, cursor, static_cast<std::size_t>(*payload))) {
      TakeRow(*row, values);
    }
  }
}

// Pages on the free list hold data that was deleted or rewritten elsewhere.
std::set<std::uint64_t> FreePages(const Bytes& bytes, std::size_t pageSize) {
  std::set<std::uint64_t> free;
  auto trunk = bytes.BigEndian(32, 4);
  // A page already in the set ends the walk, so a damaged chain that loops back cannot run
  // forever.
  while (trunk && *trunk != 0 && free.insert(*trunk).second) {
    // Page numbers start at 1, so page 3 of 4096 bytes begins at 8192.
    const std::size_t at = static_cast<std::size_t>(*trunk - 1) * pageSize;
    const auto next = bytes.BigEndian(at, 4);
    const auto count = bytes.BigEndian(at + 4, 4);
    if (!next || !count) break;
    // The second bound keeps a damaged count from running far beyond what one page can hold.
    for (std::size_t i = 0; i < *count && i < pageSize / 4; ++i) {
      if (auto leaf = bytes.BigEndian(at + 8 + 4 * i, 4)) free.insert(*leaf);
    }
    trunk = next;
  }
  return free;
}

}  // namespace

PageSalvage::Values PageSalvage::Read(const std::filesystem::path& file) {
  Values values;
  std::ifstream in(file, std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const Bytes bytes(data);
  // A file that could not be opened gives no data and ends here too. The size check also ensures
  // that the header reads below have a value to dereference.
  if (data.size() < kHeaderSize || std::string_view(data).substr(0, kMagic.size()) != kMagic) {
    return values;
  }
  std::size_t pageSize = static_cast<std::size_t>(*bytes.BigEndian(16, 2));
  // 65536 does not fit the two-byte field, so the format stores it as 1.
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return values;
  const std::size_t reserved = static_cast<std::size_t>(*bytes.BigEndian(20, 1));
  if (reserved >= pageSize - 480) return values;
  const std::set<std::uint64_t> free = FreePages(bytes, pageSize);
  // Only whole pages are read; a last page cut short is left out.
  for (std::size_t start = 0, page = 1; start + pageSize <= data.size();
       start += pageSize, ++page) {
    // The reserved bytes at the end of each page hold no cells, so they are taken off the usable
    // size.
    if (!free.contains(page)) ReadPage(bytes, start, pageSize - reserved, values);
  }
  return values;
}

}  // namespace sb
