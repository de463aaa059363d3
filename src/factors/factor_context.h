// What a factor function reads and writes: the horse's expanded records and
// the current run number, the form's record buffers, the category model and
// the female-line table the form loaded, and the statistics look-ups of the
// press. One context per category form instance; the factors keep nothing of
// their own between calls.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/category_model.h"
#include "formats/ex_record.h"
#include "formats/female_line.h"
#include "formats/item_record.h"
#include "platform/drive.h"

namespace kvl::factors {

// A factor's code, or no value when one of its conversions failed.
using Code = std::optional<std::string>;

// Where an evaluation stands in a press's one-thread order: the horse's place
// in the list, the run, the function's place among those called for the run.
using LookUpOrder = std::array<std::int64_t, 3>;

class StatsIndexes;  // factors/stats_lookup.h
class ModelIndex;   // factors/model.h

// What the factor functions change as they run: the form's record buffers
// and the variables of its look-ups, as a new form instance starts them.
struct FactorBuffers {
  // The form's one expanded-record buffer: every read of a run goes here.
  std::string ExRec = std::string(formats::ex::kLength, ' ');
  // The factor record being built; NUL bytes until first filled, never cleared.
  formats::item::Buffer ItemRec{};
  // The model look-up's variables: category number per factor (1 .. 30) and
  // the sums per surface (turf, dirt, jumps).
  std::array<std::int16_t, formats::item::kFactorCount + 1> ModelCatIdx{};
  std::array<float, formats::kSurfaceCount> PredAgari{};
  std::array<float, formats::kSurfaceCount> PredPace{};
  std::array<float, formats::kSurfaceCount> PredSoha{};
  // The last record each look-up read.
  std::string JockeyStatsRec, TrainerStatsRec, HorseSummaryRec, SireStatsRec;
};

struct FactorContext : FactorBuffers {
  explicit FactorContext(platform::Drive& drive) : drive(drive) {}

  platform::Drive& drive;

  // The horse's expanded file, held whole while its runs are evaluated:
  // ExRecCount records of ex::kLength bytes (a partial last record blank-padded).
  std::string horseFile;
  std::int32_t ExRecCount = 0;
  // The run being evaluated, 1 .. ExRecCount.
  std::int32_t ExRecNo = 0;

  // The category model of the three surfaces (empty tables when not loaded).
  const formats::ModelTables* models = nullptr;
  // The categories of `models` hashed once when they are loaded; without it
  // (or when built from other tables) the look-up scans the tables.
  const ModelIndex* modelIndex = nullptr;

  // The female-line table the form loaded (blocks 1 .. n at rows 0 .. n-1).
  const formats::FemaleLineFile* femaleLines = nullptr;

  // The statistics look-ups of the current press: each file indexed once at
  // its first look-up. Reset at the start of each press.
  StatsIndexes* stats = nullptr;
  // Where the call in hand stands, when several contexts evaluate one press
  // side by side; zeros otherwise.
  LookUpOrder order{};

  // Every buffer as a new context holds it, the horse and the tables kept:
  // a definition then sees nothing another left.
  void ClearBuffers() {
    static const FactorBuffers kNew;
    static_cast<FactorBuffers&>(*this) = kNew;
  }

  // Reads record n (1-based) of the horse's file into ExRec; past the end it
  // reads blanks, as a record file does.
  void ReadExRec(std::int32_t n) {
    const std::size_t length = formats::ex::kLength;
    const std::size_t from = static_cast<std::size_t>(n - 1) * length;
    if (n >= 1 && from + length <= horseFile.size()) {
      ExRec.assign(horseFile, from, length);
      return;
    }
    ExRec.assign(length, ' ');
    if (n >= 1 && from < horseFile.size()) horseFile.copy(ExRec.data(), length, from);
  }
  // A field of the run in ExRec.
  std::string_view Ex(records::Field field) const { return std::string_view(ExRec).substr(field.offset, field.width); }
};

// A factor function: evaluates run ExRecNo of the context.
using FactorFunction = Code (*)(FactorContext&);

}  // namespace kvl::factors
