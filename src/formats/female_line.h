// FemaleLineTable and its file "FL20200101.dat" (FemaleLineBlock): for every
// mare with a known dam, generation 0 the mare and each further generation
// the dam of the one before, up to generation 12; six texts a generation
// (breeding number, name, birth year, birthplace, sire's and dam's numbers).
// The category form loads the file when it opens (FemaleLineFile).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace kvl::formats {

// Generation g (0 the mare .. 12), field f (0 .. 5) of one block as read.
using FemaleLineBlock = std::array<std::array<std::string_view, 6>, 13>;

// The female-line file as the category form loads it: whole blocks of 78
// values, the end looked for only before a block. The table holds the
// file's bytes and where each block starts; a block's texts are read from
// them when asked for, never copied one by one.
class FemaleLineFile {
 public:
  static constexpr int kGenerations = 13;
  static constexpr int kFields = 6;

  FemaleLineFile() = default;
  // The blocks of a file's bytes; a file that ends inside a block is a
  // failure naming the block.
  static platform::Result<FemaleLineFile> Parse(std::string bytes);

  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  // Block `block` (0-based): views into the table, valid while it lives.
  FemaleLineBlock Block(std::size_t block) const;
  // The breeding number of the block's mare (generation 0, field 0).
  std::string_view Mare(std::size_t block) const;

 private:
  friend class FemaleLineParse;
  std::string bytes_;
  std::vector<std::size_t> starts_;  // each block's first byte
};

// Parse on several threads: the bytes cut after line ends into pieces, each
// piece's values counted (Count, any thread), the pieces linked in order
// (Link: a piece whose cut fell inside a value is read again from where the
// one before ended), the block starts found (Place, any thread), then the
// table (Finish). The blocks and the failure are those of Parse.
class FemaleLineParse {
 public:
  FemaleLineParse(std::string bytes, std::size_t pieces);

  std::size_t pieces() const { return pieces_.size(); }
  void Count(std::size_t piece);
  void Link();
  void Place(std::size_t piece);
  platform::Result<FemaleLineFile> Finish();

 private:
  struct Piece {
    std::size_t from = 0, to = 0;  // read from `from` while before `to`
    std::size_t values = 0;        // read in it
    std::size_t end = 0;           // where its reading stopped
    bool blankToEnd = false;       // its last reading found only blanks to the end
    std::size_t first = 0;         // the file's number of its first value
    std::vector<std::size_t> starts;
  };
  std::string bytes_;
  std::vector<Piece> pieces_;
  std::size_t values_ = 0;
  bool blankToEnd_ = false;
};

class FemaleLines {
 public:
  static constexpr int kGenerations = 13;
  static constexpr int kFields = 6;
  // Dams looked up after the mare herself; the twelfth dam is known by her
  // number alone.
  static constexpr int kLookups = 11;

  void Clear() {
    rows_.clear();
    ownLines_.clear();
  }
  // Adds a row for the mare of a breeding-horse record.
  void AddMare(std::string_view hnRecord);
  // Finds every row's dams among the rows by breeding number, the first row
  // of a number in row order: at most kLookups look-ups a mare, and the
  // first that fails ends her line.
  void Walk();

  int MareCount() const { return static_cast<int>(rows_.size()); }
  // Field `field` of generation `generation` of row `row` (1 to MareCount):
  // a field's full text as stored, or empty.
  std::string_view Text(int row, int generation, int field) const;
  // Appends the block of row `row`: 13 lines of six quoted texts.
  void AppendBlock(int row, std::string& out) const;

 private:
  struct Row {
    std::array<std::string, kFields> own;  // generation 0
    // The rows whose generation 0 make generations 0 to `found`; generation
    // found + 1 holds the last dam's number alone.
    std::array<std::int32_t, kLookups + 1> line{};
    int found = 0;
  };
  std::vector<Row> rows_;
  // Each row's generation-0 line as written, made at the first block.
  mutable std::vector<std::string> ownLines_;
};

}  // namespace kvl::formats
