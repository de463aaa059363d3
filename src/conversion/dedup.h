// The deduplication that every step starting from a raw record file runs:
// read a key from every record, sort the keys with the record numbers, walk
// the sorted keys and copy one record of each run of equal keys, when its
// data kind is kept, into the "NEW" file. One engine; each step gives a row.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "conversion/form_storage.h"
#include "prep/failure_log.h"
#include "prep/step.h"
#include "records/layout.h"

namespace kvl::conversion {

enum class SortDirection { kAscending, kDescending };
enum class RecordKept { kFirst, kLast };

struct DedupRow {
  std::string_view rawFile;  // the program's path of the raw record file
  int recordLength;
  // The fields whose texts, joined in this order, form a record's key.
  std::span<const records::Field> key;
  // Only the key's first `comparedLength` bytes tell runs apart; 0: the whole key.
  int comparedLength;
  SortDirection direction;
  RecordKept kept;
  records::Field dataKind;
  // Each character one data kind a kept record must have; empty: every kind.
  std::string_view kindsKept;
  std::string_view outputFile;
  bool deleteOutputFirst;
};

struct DedupResult {
  std::int32_t rawCount = 0;  // records of the raw file
  std::int32_t written = 0;   // records handed to the output file
};

// Runs the deduplication of `row` and sets the form's RecordCount to the raw
// record count. `eachRaw`, when given, sees every raw record (its number and
// bytes) as its key is read, for steps that take more than the key from it.
//
// Failure points: a raw file that cannot be opened, or whose count does not
// fit the step's tables, counts as empty, reported; a raw record that cannot be read has a blank key and
// a chosen record that cannot be read is not written (never the previous
// record's bytes); an output that cannot be deleted or opened gets nothing;
// failed writes are noted in `failures`.
DedupResult Deduplicate(prep::StepContext& context, FormStorage& form, const DedupRow& row, prep::FailureLog& failures,
                        const std::function<void(std::int32_t, std::string_view)>& eachRaw = {});

}  // namespace kvl::conversion
