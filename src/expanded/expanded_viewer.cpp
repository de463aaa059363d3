#include "expanded/expanded_viewer.h"

#include <string>
#include <vector>

#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/sjis.h"

namespace kvl::expanded {

namespace ex = formats::ex;

using platform::DosPath;
using platform::RecordFile;

namespace {

std::string Cell(std::string_view record, const viewer::ViewRow& row) {
  std::string cell;
  for (const viewer::Piece& p : row.pieces) {
    if (p.field.width > 0) {
      cell.append(record.substr(static_cast<std::size_t>(p.field.offset), static_cast<std::size_t>(p.field.width)));
    } else {
      cell.append(p.text);
    }
  }
  return cell;
}

}  // namespace

void ShowExpandedRecords(FormKVLQM7DEXPDSETUP2019& form) {
  const int selected = form.List1.selected();
  if (selected < 0 || selected >= static_cast<int>(form.List1.items().size())) return;
  const std::string& item = form.List1.items()[static_cast<std::size_t>(selected)];

  // The whole file is read before the grid changes, so that a failure leaves
  // it as it was.
  auto file = RecordFile::Open(form.drive(), DosPath(ex::kFolderDoubled, item), ex::kLength);
  if (!file) {
    form.host().MessageBox(file.why());
    return;
  }
  const std::int64_t n = platform::WholeRecordCount(file->SizeBytes(), ex::kLength);
  std::vector<std::string> records(static_cast<std::size_t>(n));
  for (std::int64_t r = 1; r <= n; ++r) {
    if (platform::Status s = file->Read(r, records[static_cast<std::size_t>(r - 1)]); !s) {
      form.host().MessageBox(s.why());
      return;
    }
  }
  (void)file->Close();

  platform::Grid& grid = form.EXPFG;
  grid.SetCols(static_cast<int>(n) + 1);
  int col = 0;
  for (std::int64_t r = n; r >= 1; --r) {
    ++col;
    const std::string& record = records[static_cast<std::size_t>(r - 1)];
    grid.SetTextMatrix(0, col, platform::Sjis("前") + " " + platform::DecimalText(col) + platform::Sjis("走"));
    for (std::size_t row = 0; row < viewer::kRows.size(); ++row)
      grid.SetTextMatrix(static_cast<int>(row) + 1, col, Cell(record, viewer::kRows[row]));
  }
  grid.SetColWidth(0, viewer::kLabelWidth);
  for (int c = 1; c <= n; ++c) grid.SetColWidth(c, viewer::kRunWidth);
  for (std::size_t row = 0; row < viewer::kRows.size(); ++row)
    grid.SetTextMatrix(static_cast<int>(row) + 1, 0, platform::Sjis(viewer::kRows[row].label));
  grid.Refresh();
}

}  // namespace kvl::expanded
