#include "category/factor_setup.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "category/horse_files.h"
#include "category/surfaces.h"
#include "factors/model_factors.h"
#include "factors/speeds.h"
#include "factors/stats_lookup.h"
#include "formats/ex_record.h"
#include "formats/files.h"
#include "formats/id_list.h"
#include "formats/item_record.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "prep/failure_log.h"

namespace kvl::category {

namespace ex = formats::ex;
namespace files = formats::files;
namespace item = formats::item;

using factors::Code;
using factors::FactorContext;

namespace {

constexpr std::int32_t kStartMonth = 201401;
// What a kept run stores, in its order: the three speeds, then the factors.
constexpr std::size_t kStored = 3 + item::kFactorCount;

records::Field StoredField(std::size_t k) {
  static constexpr std::array<records::Field, 3> kSpeeds = {item::kAgariTarget, item::kPaceTarget, item::kSohaTarget};
  return k < 3 ? kSpeeds[k] : item::ItemField(static_cast<int>(k - 2));
}

Code CallStored(FactorContext& c, const factors::FactorTable& table, std::size_t k) {
  switch (k) {
    case 0: return factors::AgariSpeed(c);
    case 1: return factors::PaceSpeed(c);
    case 2: return factors::SohaSpeed(c);
    default: return table[k - 3](c);
  }
}

// Tests 1 to 3 of run ExRecNo in ExRec, in order; the first that fails ends
// them. A test that cannot be evaluated counts as passed. Test 4 (the track
// code) is the caller's: it carries a value from run to run.
bool PassesFirstTests(const FactorContext& c, const SurfaceRow& row, std::string& month) {
  // 1: a date from the start month on, and a finish time.
  const Code soha = factors::SohaSpeed(c);
  month.assign(c.Ex(ex::kRaceYear));
  month.append(c.Ex(ex::kRaceMonthDay).substr(0, 2));
  const auto ym = platform::ToInt32(month);
  if (soha && ym && !(*ym >= kStartMonth && *soha != "0000000")) return false;
  // 2: the time difference's digits, by their value, sign not looked at.
  if (platform::ValueOf(c.Ex(ex::kTimeDifference).substr(1, 3)) >= row.timeDifferenceLimit) return false;
  // 3: a central racecourse.
  return IsCentralRacecourse(c.Ex(ex::kRacecourseCode));
}

// A run of a horse that passed tests 1 to 3, and so meets test 4.
struct Candidate {
  std::int32_t number = 0;            // its record
  std::optional<std::int16_t> track;  // the number of its track code
  // When it may be kept: its values stored by the fill rule into a record
  // of its own, and which of them there are (none where a function failed
  // or is called at the horse's turn).
  std::uint64_t stored = 0;  // bit k: value k
  item::Buffer values{};
  // Its first part of each function called at its turn, in `aheads`.
  std::size_t firstAhead = 0;
};
static_assert(kStored <= 64);

struct HorseRuns {
  std::vector<Candidate> runs;
  std::vector<factors::ResidualAhead> aheads;
};

// Why the records are made in two parts, and why that gives the bytes of
// making them one after the other:
// - Only the track code and ItemRec carry from one run (and horse) to the
//   next. Tests 1 to 3 read the run alone. The track code of test 4 is the
//   last number met at test 4 in the press: from a horse's first run with a
//   number on, that is the horse's own, so its runs are judged there; the
//   runs before it depend on the horse before and are evaluated in case
//   they are kept, the carried code deciding at the horse's turn.
// - Every speed and factor function begins by reading its run, so none
//   depends on what the one before it left in ExRec; the statistics
//   buffers are read only after the same call's look-up filled them; the
//   files they read do not change during the press. Only the functions
//   that read ItemRec (the model residuals) see what the records before
//   left: those finish at the horse's turn, on the form's context, with
//   every value before them stored in ItemRec as one thread stores it. What
//   they read of the horse's runs, and the model categories of the fields
//   that will hold the run's own values by then (filled by the same rule
//   from the same values, and written by no function between), is taken
//   ahead; the fields that will hold an earlier run's are looked up at the
//   turn.
// So the work evaluates each horse's other functions on a context of its
// own, and the horse's turn stores the values in order, calling the
// ItemRec readers where they stand. A failing value leaves its field as
// before in both parts. The form's context keeps ItemRec, ExRecNo,
// ExRecCount and the model's variables as one thread leaves them; it holds
// no horse's file after, and its ExRec and statistics buffers, which every
// reader fills before reading, may differ.
class Evaluation {
 public:
  Evaluation(FactorContext& form, const SurfaceRow& row, const factors::FactorTable& table)
      : form_(form), row_(row), table_(table) {
    for (std::size_t k = 3; k < kStored; ++k) atTurn_[k] = factors::ReadsFactorRecord(table[k - 3]);
  }

  // On any thread: the horse's runs that meet test 4, each that may be kept
  // evaluated but for the functions called at its turn.
  HorseRuns Candidates(std::size_t listed, std::string& bytes) {
    std::unique_ptr<FactorContext> c = Take();
    c->horseFile = std::move(bytes);
    c->ExRecCount = RecordCount(c->horseFile.size());
    HorseRuns horse;
    std::optional<std::int16_t> own;
    std::string month;
    for (c->ExRecNo = 1; c->ExRecNo <= c->ExRecCount; ++c->ExRecNo) {
      c->ReadExRec(c->ExRecNo);
      if (!PassesFirstTests(*c, row_, month)) continue;
      Candidate& run = horse.runs.emplace_back();
      run.number = c->ExRecNo;
      run.track = platform::ToInt16(c->Ex(ex::kTrackCode));
      if (run.track) own = run.track;
      if (own && !row_.tracks.Holds(*own)) continue;
      run.firstAhead = horse.aheads.size();
      for (std::size_t k = 0; k < kStored; ++k) {
        if (atTurn_[k]) {
          // Bit p: factor p's field holds this run's value at slot k's turn.
          std::uint64_t known = 0;
          for (std::size_t j = 3; j < k; ++j)
            if (run.stored >> j & 1) known |= std::uint64_t{1} << (j - 2);
          horse.aheads.push_back(factors::EvaluateAhead(*c, table_[k - 3], run.values, known));
          continue;
        }
        c->order = {static_cast<std::int64_t>(listed), c->ExRecNo, static_cast<std::int64_t>(k)};
        if (const Code code = CallStored(*c, table_, k)) {
          item::Fill(run.values, StoredField(k), *code);
          run.stored |= std::uint64_t{1} << k;
        }
      }
    }
    bytes = std::move(c->horseFile);
    Give(std::move(c));
    return horse;
  }

  // At the horse's turn, in list order, with the horse's file in the form's
  // context: judges its candidates by the press's track code and writes a
  // record for each kept one.
  void Records(std::size_t listed, const HorseRuns& horse, std::size_t size, std::int16_t& track,
               platform::Result<platform::TextWriter>& out, prep::FailureLog& failures) {
    FactorContext& c = form_;
    c.ExRecCount = RecordCount(size);
    for (const Candidate& run : horse.runs) {
      if (run.track) track = *run.track;
      if (!row_.tracks.Holds(track)) continue;
      // Record n of the file is the n-th kept run.
      c.ExRecNo = run.number;
      std::size_t ahead = run.firstAhead;
      for (std::size_t k = 0; k < kStored; ++k) {
        const records::Field field = StoredField(k);
        if (atTurn_[k]) {
          c.order = {static_cast<std::int64_t>(listed), run.number, static_cast<std::int64_t>(k)};
          if (const Code code = factors::EvaluateAtTurn(c, table_[k - 3], horse.aheads[ahead++]))
            item::Fill(c.ItemRec, field, *code);
        } else if (run.stored >> k & 1) {
          std::copy_n(run.values.begin() + field.offset, field.width, c.ItemRec.begin() + field.offset);
        }
      }
      c.ItemRec[static_cast<std::size_t>(item::kRecordEnd.offset)] = '\r';
      c.ItemRec[static_cast<std::size_t>(item::kRecordEnd.offset) + 1] = '\n';
      if (out) failures.Note(out->Write(std::string_view(c.ItemRec.data(), c.ItemRec.size())));
    }
    c.ExRecNo = c.ExRecCount + 1;
    c.order = {};
  }

 private:
  static std::int32_t RecordCount(std::size_t size) {
    return static_cast<std::int32_t>(platform::NearestRecordCount(static_cast<std::int64_t>(size), ex::kLength));
  }

  // A context for one horse's work: the form's tables and look-ups, buffers of its own.
  std::unique_ptr<FactorContext> Take() {
    {
      std::lock_guard lock(mutex_);
      if (!spare_.empty()) {
        auto c = std::move(spare_.back());
        spare_.pop_back();
        return c;
      }
    }
    auto c = std::make_unique<FactorContext>(form_.drive);
    c->models = form_.models;
    c->modelIndex = form_.modelIndex;
    c->femaleLines = form_.femaleLines;
    c->stats = form_.stats;
    return c;
  }
  void Give(std::unique_ptr<FactorContext> c) {
    std::lock_guard lock(mutex_);
    spare_.push_back(std::move(c));
  }

  FactorContext& form_;
  const SurfaceRow& row_;
  const factors::FactorTable& table_;
  std::array<bool, kStored> atTurn_{};
  std::mutex mutex_;
  std::vector<std::unique_ptr<FactorContext>> spare_;
};

// A file cut inside a record is read as the record count rounds it, but
// not without a word.
void NoteCut(const std::string& id, std::size_t size, prep::FailureLog& failures) {
  if (const std::size_t part = size % static_cast<std::size_t>(ex::kLength))
    failures.Note(platform::Status::Fail("途中で切れています: " +
                                         platform::DosPath(files::kExFolder, files::ExFileName(id)).Spelling() +
                                         "（最後のレコードが " + platform::DecimalText(ex::kLength) + " バイトのうち " +
                                         std::to_string(part) + " バイトです。「計算」をもう一度実行してください）"),
                  files::kExFolder);
}

}  // namespace

void RunFactorSetup(prep::StepContext& context, CategoryState& state, formats::Surface surface,
                    const factors::FactorTable& factors) {
  const SurfaceRow& row = RowOf(surface);
  const files::SurfaceFiles& names = formats::FilesOf(surface);
  platform::Drive& drive = context.drive;
  FactorContext& c = state.context;
  prep::FailureLog failures(drive);

  // The list is known good before the factor file is emptied: a missing,
  // unreadable or cut list must not cost the file an earlier press wrote.
  // A list of its own: the form's horse table stays as the loading filled it.
  const platform::DosPath listPath(names.list);
  if (!drive.Exists(listPath)) {
    context.host.MessageBox("先に「抽出」を実行してください");
    return;
  }
  const formats::StepIdList horseList = formats::ReadStepIdList(drive, listPath);
  if (!horseList.problem) {
    context.host.MessageBox(horseList.problem.why());
    return;
  }

  // Deleted, then written from record 1; a missing file counts as deleted.
  const platform::DosPath itemPath(names.factorFile);
  (void)drive.Delete(itemPath);
  auto out = platform::TextWriter::Create(drive, itemPath);
  failures.Note(out.status());

  factors::StatsIndexes stats(drive);
  c.stats = &stats;
  HorseFiles horses(drive, files::kExFolder);
  Evaluation evaluation(c, row, factors);
  c.horseFile.clear();
  // The track code of test 4, kept from the last run whose code was a number.
  std::int16_t track = 0;
  struct Listed {
    std::size_t index = 0;
    const std::string* id = nullptr;
    HorseFiles::Horse horse;
    HorseRuns runs;
    std::size_t size = 0;  // of its file
  };
  ForEachHorse(context, horseList.ids.size(), prep::EntityWork<Listed>{
      .prepare =
          [&](std::size_t i, Listed& l) {
            l.index = i;
            l.id = &horseList.ids[i];
            horses.Claim(*l.id, l.horse);
            return true;
          },
      .work =
          [&](Listed& l) {
            if (l.horse.again) return;
            horses.ReadWhole(l.horse);
            if (l.horse.path && l.horse.read) l.runs = evaluation.Candidates(l.index, l.horse.bytes);
            // Let go of here: freed at the turn it cost the calling thread
            // a return of memory to the system, with every worker stopped.
            l.size = l.horse.bytes.size();
            std::string().swap(l.horse.bytes);
          },
      .finish =
          [&](std::size_t i, Listed& l) {
            if (l.horse.again) {
              horses.ReadWhole(l.horse);
              if (l.horse.read) l.runs = evaluation.Candidates(i, l.horse.bytes);
              l.size = l.horse.bytes.size();
            }
            // A horse passed over contributes nothing, never the previous horse's runs.
            if (!horses.Settle(l.horse)) {
              l.size = 0;
              l.runs = {};
            }
            NoteCut(*l.id, l.size, failures);
            evaluation.Records(i, l.runs, l.size, track, out, failures);
            return true;
          }});
  c.stats = nullptr;
  if (out) failures.Note(out->Close());
  context.SetStatus(std::string(row.setupEndText));

  for (const auto& u : stats.UnreadableFiles()) failures.Note(platform::Status::Fail(u.why));
  context.NameMissingFolders();
  failures.Report(context.host);
  horses.Report(context.host);
}

}  // namespace kvl::category
