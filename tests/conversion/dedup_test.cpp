#include "conversion/dedup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "conversion/entry_step.h"
#include "conversion/race_step.h"
#include "fixture.h"
#include "records/ra.h"
#include "records/se.h"
#include "support/thread_count.h"

namespace kvl::conversion {
namespace {

namespace ra = records::ra;
namespace se = records::se;
using testing::DataFolder;
using testing::RecordBuilder;

// A race record whose key is `key` (one letter standing for the race) and
// whose meeting number, outside the key, tells the records apart.
std::string Race(char key, char kind, int tag) {
  return RecordBuilder(ra::kLength)
      .Set(ra::kDataKind, std::string(1, kind))
      .Set(ra::kRaceYear, "2023")
      .Set(ra::kRaceMonthDay, std::string("010") + key)
      .Set(ra::kRacecourseCode, "05")
      .Set(ra::kMeetingNumber, testing::Digits(tag, 2))
      .Set(ra::kRaceNumber, "11");
}

std::string Entry(char key, char kind, int tag) {
  return RecordBuilder(se::kLength)
      .Set(se::kDataKind, std::string(1, kind))
      .Set(se::kRaceYear, "2023")
      .Set(se::kRaceMonthDay, "0105")
      .Set(se::kRacecourseCode, testing::Digits(tag, 2))  // not part of the key
      .Set(se::kRaceNumber, "11")
      .Set(se::kHorseNumber, "03")
      .Set(se::kHorseId, std::string("201910000") + key);
}

// The raw records that reached the output, by their tags.
std::vector<int> Tags(const std::vector<std::string>& out, records::Field tag) {
  std::vector<int> tags;
  for (const std::string& r : out) tags.push_back(std::stoi(r.substr(static_cast<std::size_t>(tag.offset), 2)));
  return tags;
}

struct Case {
  const char* what;
  std::string keys;        // one letter per raw record
  std::string kinds;       // its data kind
  std::vector<int> first;  // raw records written, "RA(レース）" keeps the first
  std::vector<int> last;   // "SE(詳細)" keeps the last
};

TEST(Deduplication, KeepsTheFirstOrLastOfEachRunInSortedOrder) {
  const Case cases[] = {
      {"two equal keys: sorted 2, 1", "AA", "77", {2}, {1}},
      {"three equal keys: sorted 3, 2, 1", "AAA", "777", {3}, {1}},
      {"four equal keys: sorted 3, 4, 1, 2", "AAAA", "7777", {3}, {2}},
      {"B, A, A: sorted 3, 2, 1", "BAA", "7BA", {3, 1}, {2, 1}},
      {"one record of a kept kind", "A", "B", {1}, {1}},
      {"one record of another kind", "A", "1", {}, {}},
      // Only the chosen record's kind counts, whatever the others hold.
      {"chosen first of another kind", "AAA", "771", {}, {1}},
      {"chosen last of another kind", "AAA", "177", {3}, {}},
      {"every kind kept or not", "ABCD", "7BA2", {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolder data;
    std::vector<std::string> races, entries;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      races.push_back(Race(c.keys[i], c.kinds[i], static_cast<int>(i) + 1));
      entries.push_back(Entry(c.keys[i], c.kinds[i], static_cast<int>(i) + 1));
    }
    data.WriteRecords("RA20200101.dat", races);
    data.WriteRecords("SE20200101.dat", entries);

    data.Run(RaceStep);
    const auto ra = data.ReadRecords("RA20200101NEW.dat", ra::kLength);
    EXPECT_EQ(Tags(ra, ra::kMeetingNumber), c.first);
    // Written unchanged.
    for (int tag : c.first) {
      EXPECT_NE(std::find(ra.begin(), ra.end(), races[static_cast<std::size_t>(tag - 1)]), ra.end());
    }
    EXPECT_EQ(data.status(), "RA 終わり  " + std::to_string(c.keys.size()));

    data.Run(EntryStep);
    const auto se = data.ReadRecords("SE20200101NEW.dat", se::kLength);
    EXPECT_EQ(Tags(se, se::kRacecourseCode), c.last);
    EXPECT_EQ(data.status(), "SE 終わり  " + std::to_string(c.keys.size()));
    EXPECT_EQ(data.form().RecordCount, static_cast<int>(c.keys.size()));
    EXPECT_TRUE(data.host().messages.empty());
  }
}

// Keys are the race's date, course and number: meeting and day differ
// between deliveries of one race and must not split it.
TEST(Deduplication, RaceKeyLeavesOutMeetingAndDay) {
  DataFolder data;
  std::string a = Race('5', '7', 1), b = Race('5', '7', 2);
  std::string c = RecordBuilder(ra::kLength)
                      .Set(ra::kDataKind, "7")
                      .Set(ra::kRaceYear, "2023")
                      .Set(ra::kRaceMonthDay, "0105")
                      .Set(ra::kRacecourseCode, "06")
                      .Set(ra::kMeetingNumber, "03")
                      .Set(ra::kRaceNumber, "11");
  data.WriteRecords("RA20200101.dat", {c, a, b});
  data.Run(RaceStep);
  // "05" before "06"; of the two "05" records the sort leaves record 3 first.
  EXPECT_EQ(data.ReadRecords("RA20200101NEW.dat", ra::kLength), (std::vector<std::string>{b, c}));
}

TEST(Deduplication, RewritesTheOutputFromRecordOne) {
  DataFolder data;
  data.WriteRecords("RA20200101NEW.dat", {Race('1', '7', 1), Race('2', '7', 2), Race('3', '7', 3)});
  data.WriteRecords("RA20200101.dat", {Race('9', 'A', 9)});
  data.Run(RaceStep);
  EXPECT_EQ(data.ReadFile("RA20200101NEW.dat"), Race('9', 'A', 9));
}

TEST(Deduplication, MissingRawFileGivesEmptyOutputAndCountZero) {
  DataFolder data;
  data.form().RecordCount = 77;
  data.Run(EntryStep);
  EXPECT_EQ(data.status(), "SE 終わり  0");
  EXPECT_EQ(data.form().RecordCount, 0);
  EXPECT_TRUE(data.Exists("SE20200101.dat"));
  ASSERT_TRUE(data.Exists("SE20200101NEW.dat"));
  EXPECT_EQ(data.ReadFile("SE20200101NEW.dat"), "");
  EXPECT_TRUE(data.host().messages.empty());
}

// A compared prefix and a descending sort, as the people steps use them:
// the latest creation date of each code is the one kept.
TEST(Deduplication, ComparedPrefixWithDescendingSort) {
  DataFolder data;
  constexpr records::Field kCode{11, 5}, kDate{3, 8}, kKind{2, 1};
  constexpr records::Field key[] = {kCode, kDate};
  auto person = [&](const char* code, const char* date, const char* kind) {
    return RecordBuilder(40).Set(kKind, kind).Set(kDate, date).Set(kCode, code).bytes();
  };
  const std::vector<std::string> raw = {
      person("00100", "20220101", "1"), person("00500", "20230101", "2"), person("00100", "20230601", "2"),
      person("00300", "20200101", "0"), person("00300", "20190101", "1"),
  };
  data.WriteRecords("P.dat", raw);
  const DedupRow row = {
      .rawFile = "C:\\KVLQM7DPROJECT\\P.dat",
      .recordLength = 40,
      .key = key,
      .comparedLength = 5,
      .direction = SortDirection::kDescending,
      .kept = RecordKept::kFirst,
      .dataKind = kKind,
      .kindsKept = "12",
      .outputFile = "C:\\KVLQM7DPROJECT\\PNEW.dat",
      .deleteOutputFirst = true,
  };
  prep::StepContext context = data.Context();
  prep::FailureLog failures(data.drive());
  std::vector<int> seen;
  const DedupResult result = Deduplicate(context, data.form(), row, failures, [&](std::int32_t n, std::string_view r) {
    seen.push_back(n);
    EXPECT_EQ(r, raw[static_cast<std::size_t>(n - 1)]);
  });
  EXPECT_EQ(result.rawCount, 5);
  EXPECT_EQ(result.written, 2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
  // 00300's latest record has kind "0": that code is left out.
  EXPECT_EQ(data.ReadRecords("PNEW.dat", 40), (std::vector<std::string>{raw[1], raw[2]}));
  EXPECT_TRUE(failures.empty());
}

// Files of many read-ahead runs: the same output, the same records seen in
// file order and the same messages on every thread count, with a last
// record cut short (more than half of it there: counted, read padded).
TEST(Deduplication, ManyRecordsGiveTheOneThreadResultOnEveryThreadCount) {
  constexpr int kLength = 20;
  constexpr records::Field kKind{0, 1}, kCode{1, 3}, kTag{4, 6};
  constexpr records::Field key[] = {kCode};
  std::mt19937 random(21);
  std::string bytes;
  for (int i = 1; i <= 10'001; ++i) {
    bytes += RecordBuilder(kLength)
                 .Set(kKind, std::string(1, "0123"[random() % 4]))
                 .Set(kCode, testing::Digits(static_cast<long long>(random() % 400), 3))
                 .Set(kTag, testing::Digits(i, 6))
                 .bytes();
  }
  const std::string cut = RecordBuilder(kLength).Set(kKind, "1").Set(kCode, "999").Set(kTag, "999999").bytes();
  bytes += cut.substr(0, 15);
  const std::string padded = cut.substr(0, 15) + std::string(5, ' ');
  const DedupRow row = {
      .rawFile = "C:\\KVLQM7DPROJECT\\P.dat",
      .recordLength = kLength,
      .key = key,
      .comparedLength = 0,
      .direction = SortDirection::kAscending,
      .kept = RecordKept::kLast,
      .dataKind = kKind,
      .kindsKept = "12",
      .outputFile = "C:\\KVLQM7DPROJECT\\PNEW.dat",
      .deleteOutputFirst = true,
  };
  struct Seen {
    std::string output;
    DedupResult result;
    std::vector<std::string> messages;
  };
  std::map<unsigned, Seen> byThreads;
  for (const unsigned threads : kvl::testing::kThreadCounts) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const kvl::testing::ThreadCount count(threads);
    DataFolder data;
    data.WriteFile("P.dat", bytes);
    prep::StepContext context = data.Context();
    prep::FailureLog failures(data.drive());
    std::int32_t next = 1;
    const DedupResult result = Deduplicate(context, data.form(), row, failures, [&](std::int32_t n, std::string_view r) {
      ASSERT_EQ(n, next++);
      const std::string_view raw = n <= 10'001 ? std::string_view(bytes).substr(static_cast<std::size_t>(n - 1) * kLength, kLength)
                                                 : std::string_view(padded);
      ASSERT_EQ(r, raw);
    });
    EXPECT_EQ(next, 10'003);
    EXPECT_EQ(result.rawCount, 10'002);
    failures.Report(context);
    byThreads[threads] = Seen{data.ReadFile("PNEW.dat"), result, data.host().messages};
  }
  const Seen& one = byThreads[1];
  // The cut record's key sorts last and is kept.
  ASSERT_GE(one.output.size(), padded.size());
  EXPECT_EQ(one.output.substr(one.output.size() - padded.size()), padded);
  EXPECT_EQ(one.output.size(), static_cast<std::size_t>(one.result.written) * kLength);
  for (const auto& [threads, seen] : byThreads) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    EXPECT_EQ(seen.output, one.output);
    EXPECT_EQ(seen.result.written, one.result.written);
    EXPECT_EQ(seen.messages, one.messages);
  }
}

}  // namespace
}  // namespace kvl::conversion
