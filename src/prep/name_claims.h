// The files a step names after identifiers from the data. On the case-blind
// folders two identifiers that differ only in ASCII letter case name one
// file: within a step the first of them in list order keeps it, and a later
// one is passed over, like an identifier that cannot be a file name, so that
// nothing of it is written into (or read from) the other's file. The same
// spelling listed again is the same entity and keeps its file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "formats/files.h"
#include "platform/status.h"
#include "prep/failure_log.h"

namespace kvl::prep {

class NameClaims {
 public:
  using FileName = std::string (*)(std::string_view id);
  using Note = std::function<void(const platform::Status&)>;

  // Each identifier passed over is noted once, followed by `undone`, what is
  // left undone for it (empty where that is plain). `fileName` names an
  // identifier's file.
  NameClaims(Note note, std::string_view undone, FileName fileName = formats::files::IdFileName)
      : note_(std::move(note)), undone_(undone), fileName_(fileName) {}
  NameClaims(FailureLog& failures, std::string_view undone, FileName fileName = formats::files::IdFileName)
      : NameClaims([&failures](const platform::Status& s) { failures.Note(s); }, undone, fileName) {}

  // True when `id` may use its files: its name is usable and no different
  // identifier claimed a name that folds alike before it.
  bool operator()(std::string_view id);

 private:
  Note note_;
  std::string undone_;
  FileName fileName_;
  // One look-up for an identifier that keeps its name: the owner of its
  // folded file name is itself.
  std::unordered_map<std::string, std::string> owners_;  // folded file name -> identifier
  std::unordered_set<std::string> passedOver_;           // reported already
};

}  // namespace kvl::prep
