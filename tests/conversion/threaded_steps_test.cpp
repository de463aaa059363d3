// The steps whose entities run on the pool, on two and sixteen threads:
// every file and every message as on one thread, failures included.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "conversion/active_horse_step.h"
#include "conversion/dam_dam_step.h"
#include "conversion/race_horse_step.h"
#include "conversion/sire_step.h"
#include "conversion/split_step.h"
#include "conversion/winning_margin_step.h"
#include "fixture.h"
#include "formats/ex_record.h"
#include "records/se.h"
#include "records/sk.h"
#include "records/um.h"
#include "support/thread_count.h"

namespace kvl::conversion {
namespace {

namespace fs = std::filesystem;
namespace se = records::se;
namespace sk = records::sk;
namespace um = records::um;
using testing::DataFolder;
using testing::Digits;
using testing::RecordBuilder;

using Step = void (*)(prep::StepContext&, FormStorage&);

// A few hundred horses, more than a pool's window holds, with the faults
// each step passes over or stops at: names that cannot be files or collide
// by letter case, and folders where the steps write or read files.
class ChainData {
 public:
  // Horse ids run from 2019100001 to 2019100320. The folders that Write puts in the way of output
  // files use ids from these ranges, such as 2019100050 or 20000031, so a shorter range can leave
  // a folder that matches no entity.
  ChainData() {
    for (int i = 1; i <= 320; ++i) horses_.push_back("2019" + Digits(100000 + i, 6));
    // The odd ids take positions 40 to 42, so ordinary horses come both before and after the ones
    // a step may pass over.
    horses_.insert(horses_.begin() + 40, {"AB00000001", "ab00000001", "20191/0002"});
    for (int i = 1; i <= 30; ++i) sires_.push_back("1" + Digits(i, 7));
    sires_.push_back("1000000A");
    sires_.push_back("1000000a");
    for (int i = 1; i <= 60; ++i) damDams_.push_back("2" + Digits(i, 7));
    damDams_.push_back("2000/001");
    for (int i = 1; i <= 40; ++i) jockeys_.push_back(Digits(i, 5));
    jockeys_.insert(jockeys_.begin() + 10, {"0000A", "0000a", "00/01"});
  }

  // Writes the same bytes on every call, because the generator starts from a fixed seed and the
  // picks come in a fixed order. The comparison between thread counts rests on this.
  void Write(const DataFolder& data) const {
    std::mt19937 rng(7);
    // A plain remainder instead of a standard distribution, whose results may differ between
    // libraries; n must not be zero.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::vector<std::string> umRecords, skRecords, seRecords;
    for (std::size_t h = 0; h < horses_.size(); ++h) {
      const std::string& id = horses_[h];
      RecordBuilder r(um::kLength);
      r.Set(um::kDataKind, "1").Set(um::kHorseId, id).Set(um::kDeregisteredFlag, pick(4) == 0 ? "1" : "0");
      r.Set(um::kRegisteredRaceCount, Digits(static_cast<long long>(pick(3)), 3));
      for (int k = 0; k < 7; ++k)
        for (int c = 0; c < 6; ++c)
          r.Set({um::PlacingsByTrack(k).offset + 3 * c, 3}, Digits(static_cast<long long>(pick(20)), 3));
      for (int c = 0; c < 6; ++c)
        r.Set({um::kPlacingsAll.offset + 3 * c, 3}, Digits(static_cast<long long>(pick(40)), 3));
      for (int k = 0; k < 4; ++k) r.Set(um::RunningStyleCount(k), Digits(static_cast<long long>(pick(9)), 3));
      r.Set(um::kFlatMainPrizeTotal, Digits(static_cast<long long>(pick(100000)), 9));
      // Picked once per horse and set in both the um and the sk record, so the two files agree on
      // sire and dam's dam.
      const std::string& sire = sires_[pick(sires_.size())];
      const std::string& damDam = damDams_[pick(damDams_.size())];
      r.Set(um::PedigreeNumber(0), sire).Set(um::PedigreeNumber(5), damDam);
      umRecords.push_back(r);

      RecordBuilder o(sk::kLength);
      o.Set(sk::kDataKind, pick(5) == 0 ? "2" : "1").Set(sk::kMadeDate, "20230101").Set(sk::kHorseId, id);
      o.Set(sk::kSireNumber, sire).Set(sk::kDamNumber, "3" + Digits(static_cast<long long>(pick(90)), 7));
      o.Set(sk::kDamDamNumber, damDam);
      skRecords.push_back(o);

      for (std::size_t run = 1 + pick(5); run > 0; --run) {
        RecordBuilder e(se::kLength);
        e.Set(se::kDataKind, "7").Set(se::kMadeDate, pick(3) == 0 ? "2023010X" : "20230101");
        e.Set(se::kRaceYear, std::to_string(2002 + pick(22))).Set(se::kRaceMonthDay, "0" + Digits(101 + pick(8), 3));
        e.Set(se::kRacecourseCode, Digits(1 + static_cast<long long>(pick(11)), 2));
        e.Set(se::kRaceNumber, Digits(1 + static_cast<long long>(pick(3)), 2));
        e.Set(se::kHorseNumber, Digits(1 + static_cast<long long>(h % 16), 2)).Set(se::kHorseId, id);
        e.Set(se::kJockeyCode, jockeys_[pick(jockeys_.size())]);
        e.Set(se::kArrivalOrder, pick(7) == 0 ? "  " : Digits(1 + static_cast<long long>(pick(12)), 2));
        seRecords.push_back(e);
      }
    }
    data.WriteRecords("UM20200101.dat", umRecords);
    data.WriteRecords("SK20200101.dat", skRecords);
    data.WriteRecords("SE20200101NEW.dat", seRecords);
    std::string jockeyList;
    for (const std::string& j : jockeys_) jockeyList += "\"" + j + "\"\r\n";
    data.WriteFile("KISHUNUM20200101.dat", jockeyList);
    // The expanded files of every third horse; the others are made empty.
    for (std::size_t h = 0; h < horses_.size(); h += 3) {
      // Position 42 is a multiple of three and holds 20191/0002, whose slash would turn the file
      // name into a path through a subfolder.
      if (horses_[h].find('/') != std::string::npos) continue;
      std::string bytes;
      for (std::size_t runs = 1 + pick(4); runs > 0; --runs) {
        RecordBuilder x(formats::ex::kLength);
        x.Set(formats::ex::kArrivalOrder, pick(3) == 0 ? "01" : "05");
        bytes += x.bytes();
      }
      // Horse 2019100251 stands at position 253, which is no multiple of three, so it gets no file
      // here. That matters below, where its file name becomes a folder: create_directories fails
      // on a path that already is a regular file.
      data.WriteFile("UMAGOTOEXSETUP/" + horses_[h] + "EX.dat", bytes);
    }
    // Folders where files go: a failure of that one entity.
    for (const char* taken : {"KYOSOBA/2019100050.dat", "SHUBOBA/10000007.dat", "SHUBOBAN/10000011.dat",
                              "UMAGOTOSETUP/2019100070.dat", "KISHUGOTOSETUP/00007.dat", "KISHUFUKUSHO/00009.dat",
                              "HAHAHAN/30000012.dat", "HAHA/20000031.dat", "UMAGOTOEXSETUP/2019100251EX.dat"})
      fs::create_directories(data.Path(taken));
  }

 private:
  std::vector<std::string> horses_, sires_, damDams_, jockeys_;
};

// Every file under the data folder with its bytes; folders marked.
std::map<std::string, std::string> Snapshot(const DataFolder& data) {
  // Keyed by the path relative to the data folder, so folders in different places can be compared,
  // and sorted, since directory iteration has no fixed order.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(data.folder())) {
    const std::string name = fs::relative(e.path(), data.folder()).string();
    files[name] = e.is_directory() ? "<folder>" : data.ReadFile(name);
  }
  return files;
}

// What one stage left: the whole data folder after it, but only its own messages and event count.
struct Seen {
  std::map<std::string, std::string> files;
  std::vector<std::string> messages;
  std::string status;
  int events = 0;
};

// Each thread count gets a fresh folder with the same data and runs the whole chain in it, keeping
// one Seen per stage. Stage s is then compared with stage s of the single-thread run, so a
// difference first shows at the stage where it arises.
TEST(ThreadedSteps, GiveTheFilesAndMessagesOfOneThread) {
  struct Stage {
    const char* name;
    Step step;
  };
  // The stages share one folder, so each snapshot also holds what earlier stages left, and
  // changing the order changes what later stages find.
  const Stage chain[] = {
      {"um", RaceHorseStep},
      {"sk-sire", SireStep},
      {"sk-hn", DamSplitStep},
      {"sk-dam-dam", DamDamStep},
      {"se-um", HorseSplitStep},
      // Batches of a few records: files run on from one batch into the next.
      {"se-um in small batches", [](prep::StepContext& c, FormStorage&) { RunSplit(c, kHorseSplit, 7 * se::kLength); }},
      {"se-ks", JockeySplitStep},
      {"active", ActiveHorseStep},
      {"margin", WinningMarginStep},
  };
  const ChainData chainData;
  std::map<unsigned, std::vector<Seen>> byThreads;
  for (const unsigned threads : kvl::testing::kThreadCounts) {
    const kvl::testing::ThreadCount count(threads);
    DataFolder data{"KYOSOBA", "KYOSOBAN", "OPTION1N", "SHUBOBA", "SHUBOBAN", "HAHAHAN", "HAHA", "HAHAN",
                    "UMAGOTOSETUP", "KISHUGOTOSETUP", "KISHUFUKUSHO", "UMAGOTOEXSETUP"};
    chainData.Write(data);
    for (const Stage& stage : chain) {
      // Messages and events add up in the host over the chain. With 5 messages before a stage and
      // 8 after, the stage is credited with the last 3.
      const std::size_t before = data.host().messages.size();
      const int events = data.host().eventsProcessed;
      data.Run(stage.step);
      const auto& all = data.host().messages;
      byThreads[threads].push_back(
          Seen{Snapshot(data), std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
               data.status(), data.host().eventsProcessed - events});
    }
  }
  // Needs 1 among kThreadCounts. Otherwise operator[] would insert an empty list, and the size
  // check below would end the test before one[s] is indexed.
  const std::vector<Seen>& one = byThreads[1];
  // The fixture reaches the failures it was made for.
  ASSERT_EQ(one.size(), std::size(chain));
  // Without a message from each stage, the lists compared below could be equal merely because both
  // are empty.
  for (const Seen& seen : one) EXPECT_FALSE(seen.messages.empty());
  for (const auto& [threads, seen] : byThreads) {
    for (std::size_t s = 0; s < std::size(chain); ++s) {
      SCOPED_TRACE(std::string(chain[s].name) + " on " + std::to_string(threads) + " threads");
      EXPECT_EQ(seen[s].messages, one[s].messages);
      EXPECT_EQ(seen[s].status, one[s].status);
      EXPECT_EQ(seen[s].events, one[s].events);
      // Equal counts plus every expected name found mean the same set of files; the names alone
      // would let an extra file pass.
      ASSERT_EQ(seen[s].files.size(), one[s].files.size());
      for (const auto& [name, bytes] : one[s].files) {
        const auto it = seen[s].files.find(name);
        ASSERT_NE(it, seen[s].files.end()) << name;
        EXPECT_EQ(it->second, bytes) << name;
      }
    }
  }
}

}  // namespace
}  // namespace kvl::conversion
