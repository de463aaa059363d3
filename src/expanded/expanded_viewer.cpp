/*
 * Turns one horse's expanded file into the contents of a grid, with a column for each record and a
 * row for each entry of viewer::kRows. The records are read into memory first and then laid out
 * from the last to the first, with labels in column 0 and headings in row 0. The grid itself isn't
 * touched here: the caller applies the returned fill, and an empty result means the failure was
 * already passed to the context.
 */
#include "expanded/expanded_viewer.h"

#include <string>
#include <vector>

#include "formats/files.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/table_size.h"
#include "platform/sjis.h"

namespace kvl::expanded {

namespace files = formats::files;

namespace ex = formats::ex;

using platform::DosPath;
using platform::RecordFile;

namespace {

std::string Cell(std::string_view record, const viewer::ViewRow& row) {
  std::string cell;
  for (const viewer::Piece& p : row.pieces) {
    // A piece with a field width above zero is cut from the record; otherwise its fixed text is
    // used, so one cell can mix values and separators.
    if (p.field.width > 0) {
      cell.append(record.substr(static_cast<std::size_t>(p.field.offset), static_cast<std::size_t>(p.field.width)));
    } else {
      cell.append(p.text);
    }
  }
  return cell;
}

}  // namespace

std::optional<GridFill> ShowExpandedRecords(prep::StepContext& context, const ExpandedState&,
                                            const std::string& item) {
  // The whole file is read before the grid changes, so that a failure leaves
  // it as it was.
  auto file = RecordFile::OpenToRead(context.drive, DosPath(files::kExFolderDoubled, item), ex::kLength);
  if (!file) {
    context.Fail(file.why());
    return std::nullopt;
  }
  // A partial record at the end of the file isn't counted, so the loop below doesn't try to read
  // it.
  const std::int64_t n = platform::WholeRecordCount(file->SizeBytes(), ex::kLength);
  // Each record is held and becomes a column of cells.
  if (platform::Status fits = platform::CheckTableSize(n, platform::TableLimit(4 * ex::kLength),
                                                       DosPath(files::kExFolderDoubled, item).Spelling());
      !fits) {
    context.Fail(fits.why());
    return std::nullopt;
  }
  // Allocated after the size check, because n comes straight from the file's size.
  std::vector<std::string> records(static_cast<std::size_t>(n));
  for (std::int64_t r = 1; r <= n; ++r) {
    if (platform::Status s = file->Read(r, records[static_cast<std::size_t>(r - 1)]); !s) {
      context.Fail(s.why());
      return std::nullopt;
    }
  }
  (void)file->Close();

  GridFill fill;
  // One extra column for the labels; an empty file gives cols = 1 and a grid of labels alone.
  fill.cols = static_cast<int>(n) + 1;
  int col = 0;
  // Runs backwards so that the file's last record lands in column 1. With n = 3, record 3 goes to
  // column 1 and record 1 to column 3, headed 1 and 3.
  for (std::int64_t r = n; r >= 1; --r) {
    ++col;
    const std::string& record = records[static_cast<std::size_t>(r - 1)];
    fill.cells.push_back({0, col, platform::Sjis("前") + " " + platform::DecimalText(col) + platform::Sjis("走")});
    for (std::size_t row = 0; row < viewer::kRows.size(); ++row)
      fill.cells.push_back({static_cast<int>(row) + 1, col, Cell(record, viewer::kRows[row])});
  }
  fill.widths.emplace_back(0, viewer::kLabelWidth);
  for (int c = 1; c <= n; ++c) fill.widths.emplace_back(c, viewer::kRunWidth);
  for (std::size_t row = 0; row < viewer::kRows.size(); ++row)
    fill.cells.push_back({static_cast<int>(row) + 1, 0, platform::Sjis(viewer::kRows[row].label)});
  return fill;
}

}  // namespace kvl::expanded
