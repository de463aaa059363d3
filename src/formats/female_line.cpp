#include "formats/female_line.h"

#include <algorithm>
#include <cstring>

#include "platform/text_file.h"
#include "records/fields.h"
#include "records/hn.h"

namespace kvl::formats {

namespace {
namespace hn = records::hn;
constexpr int kDamField = 5;
}  // namespace

platform::Result<FemaleLineFile> FemaleLineFile::Parse(std::string bytes) {
  FemaleLineParse parse(std::move(bytes), 1);
  parse.Count(0);
  parse.Link();
  parse.Place(0);
  return parse.Finish();
}

FemaleLineParse::FemaleLineParse(std::string bytes, std::size_t pieces) : bytes_(std::move(bytes)) {
  const std::string_view all = bytes_;
  const std::size_t n = all.size();
  std::size_t from = 0;
  for (std::size_t k = 1; k < std::max<std::size_t>(pieces, 1); ++k) {
    const std::size_t line = all.find('\n', std::max(from, k * (n / pieces)));
    if (line == std::string_view::npos || line + 1 >= n) break;
    pieces_.push_back(Piece{.from = from, .to = line + 1, .starts = {}});
    from = line + 1;
  }
  pieces_.push_back(Piece{.from = from, .to = n, .starts = {}});
}

// Values are read as Parse reads them: while before the piece's end, the
// end of the file looked for before each value.
void FemaleLineParse::Count(std::size_t piece) {
  Piece& p = pieces_[piece];
  const std::string_view all = bytes_;
  std::size_t at = p.from;
  p.values = 0;
  p.blankToEnd = false;
  while (at < p.to) {
    if (!platform::ValueReader::NextIn(all, at)) {
      p.blankToEnd = true;
      break;
    }
    ++p.values;
  }
  p.end = at;
}

void FemaleLineParse::Link() {
  std::size_t at = 0;
  values_ = 0;
  for (std::size_t k = 0; k < pieces_.size(); ++k) {
    if (pieces_[k].from != at) {
      // Cut inside a value: the rest read as one piece, from where the last ended.
      pieces_.resize(k + 1);
      pieces_[k] = Piece{.from = at, .to = bytes_.size(), .starts = {}};
      Count(k);
    }
    Piece& p = pieces_[k];
    p.first = values_;
    values_ += p.values;
    at = p.end;
    if (p.blankToEnd || k + 1 == pieces_.size()) {
      blankToEnd_ = p.blankToEnd;
      pieces_.resize(k + 1);
      break;
    }
  }
}

void FemaleLineParse::Place(std::size_t piece) {
  constexpr std::size_t kValues = FemaleLineFile::kGenerations * FemaleLineFile::kFields;
  Piece& p = pieces_[piece];
  const std::string_view all = bytes_;
  std::size_t at = p.from;
  for (std::size_t i = p.first; i < p.first + p.values; ++i) {
    if (i % kValues == 0) p.starts.push_back(at);
    platform::ValueReader::NextIn(all, at);
  }
}

platform::Result<FemaleLineFile> FemaleLineParse::Finish() {
  constexpr std::size_t kValues = FemaleLineFile::kGenerations * FemaleLineFile::kFields;
  const std::size_t blocks = values_ / kValues;
  // A block begun and not ended, or blanks where the next would begin.
  if (values_ % kValues != 0 || blankToEnd_)
    return platform::Status::Fail("ブロックの途中で終わっています（" + std::to_string(blocks + 1) + " 番目）");
  FemaleLineFile file;
  file.starts_.reserve(blocks);
  for (const Piece& p : pieces_) file.starts_.insert(file.starts_.end(), p.starts.begin(), p.starts.end());
  file.bytes_ = std::move(bytes_);
  return file;
}

FemaleLineBlock FemaleLineFile::Block(std::size_t block) const {
  FemaleLineBlock texts;
  std::size_t at = starts_[block];
  for (auto& generation : texts)
    for (std::string_view& field : generation) field = *platform::ValueReader::NextIn(bytes_, at);
  return texts;
}

std::string_view FemaleLineFile::Mare(std::size_t block) const {
  std::size_t at = starts_[block];
  return *platform::ValueReader::NextIn(bytes_, at);
}

void FemaleLines::AddMare(std::string_view r) {
  Row row;
  const records::Field fields[kFields] = {hn::kBreedingNumber, hn::kHorseName,          hn::kBirthYear,
                                          hn::kBirthplace,     hn::kSireBreedingNumber, hn::kDamBreedingNumber};
  for (int f = 0; f < kFields; ++f) row.own[static_cast<std::size_t>(f)] = records::FieldText(r, fields[f]);
  row.line[0] = static_cast<std::int32_t>(rows_.size());
  rows_.push_back(std::move(row));
  ownLines_.clear();
}

void FemaleLines::Walk() {
  // A look-up per generation through an index, not a scan of the rows. The
  // numbers are eight bytes wide and serve as keys as they stand; the index
  // is an open-addressed table small enough to stay in the cache.
  static_assert(hn::kBreedingNumber.width == sizeof(std::uint64_t));
  auto key = [](std::string_view number) {
    std::uint64_t k = 0;
    std::memcpy(&k, number.data(), std::min<std::size_t>(number.size(), sizeof k));
    return k;
  };
  int bits = 4;
  while ((std::size_t{1} << bits) < 2 * rows_.size()) ++bits;
  const std::size_t slots = std::size_t{1} << bits, mask = slots - 1;
  // The top bits of the product depend on every byte of the number.
  auto home = [bits](std::uint64_t k) { return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> (64 - bits)); };
  struct Slot {
    std::uint64_t key;
    std::int32_t row;  // -1: empty
  };
  std::vector<Slot> index(slots, Slot{0, -1});
  std::vector<std::uint64_t> dams(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    dams[i] = rows_[i].own[kDamField].size() == sizeof(std::uint64_t) ? key(rows_[i].own[kDamField]) : 0;
    const std::uint64_t k = key(rows_[i].own[0]);
    std::size_t at = home(k);
    while (index[at].row >= 0 && index[at].key != k) at = (at + 1) & mask;
    if (index[at].row < 0) index[at] = Slot{k, static_cast<std::int32_t>(i)};  // the first row of a number
  }
  auto find = [&](std::uint64_t k) -> std::int32_t {
    for (std::size_t at = home(k);; at = (at + 1) & mask) {
      if (index[at].row < 0) return -1;
      if (index[at].key == k) return index[at].row;
    }
  };
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Row& row = rows_[i];
    row.found = 0;
    if (row.own[kDamField].size() != sizeof(std::uint64_t)) continue;
    std::uint64_t dam = dams[i];
    // Counted, so that dams leading back to a row already visited end too.
    for (int g = 1; g <= kLookups; ++g) {
      const std::int32_t found = find(dam);
      if (found < 0) break;
      row.line[static_cast<std::size_t>(g)] = found;
      row.found = g;
      dam = dams[static_cast<std::size_t>(found)];
      if (rows_[static_cast<std::size_t>(found)].own[kDamField].size() != sizeof(std::uint64_t)) break;
    }
  }
}

std::string_view FemaleLines::Text(int row, int generation, int field) const {
  const Row& r = rows_[static_cast<std::size_t>(row - 1)];
  const auto f = static_cast<std::size_t>(field);
  if (generation <= r.found) return rows_[static_cast<std::size_t>(r.line[static_cast<std::size_t>(generation)])].own[f];
  if (generation == r.found + 1 && field == 0)
    return rows_[static_cast<std::size_t>(r.line[static_cast<std::size_t>(r.found)])].own[kDamField];
  return {};
}

void FemaleLines::AppendBlock(int row, std::string& out) const {
  // A generation found is its row's own line, written once for all blocks.
  if (ownLines_.size() != rows_.size()) {
    ownLines_.resize(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      std::string& line = ownLines_[i];
      for (std::size_t f = 0; f < kFields; ++f) {
        if (f) line.push_back(',');
        platform::AppendQuoted(line, rows_[i].own[f]);
      }
      line.append("\r\n");
    }
  }
  const Row& r = rows_[static_cast<std::size_t>(row - 1)];
  for (int g = 0; g < kGenerations; ++g) {
    if (g <= r.found) {
      out.append(ownLines_[static_cast<std::size_t>(r.line[static_cast<std::size_t>(g)])]);
      continue;
    }
    for (int f = 0; f < kFields; ++f) {
      if (f) out.push_back(',');
      platform::AppendQuoted(out, Text(row, g, f));
    }
    out.append("\r\n");
  }
}

}  // namespace kvl::formats
