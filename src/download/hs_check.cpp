/*
 * Reads a text file line by line, leaving the last line and the count in the form.
 */
#include "download/hs_check.h"

#include "formats/files.h"
#include "platform/text_file.h"
#include "records/hs.h"

namespace kvl::download {

namespace files = formats::files;

void HsCheck(KVLF1SETUP20& form) {
  form.HsLineCount = 0;
  const platform::DosPath path(files::kHsRaw);
  // Opening for reading creates nothing; no file is no lines.
  if (!form.drive().Exists(path)) return;
  auto lines = platform::LineReader::Open(form.drive(), path);
  if (!lines) {
    form.host().MessageBox(lines.why());
    return;
  }
  while (auto line = lines->Next()) {
    // HsFields holds views into HsLine, so the line is copied into the form before it is cut.
    form.HsLine.assign(*line);
    records::CutHsRecord(form.HsLine, form.HsFields);
    ++form.HsLineCount;
  }
}

}  // namespace kvl::download
