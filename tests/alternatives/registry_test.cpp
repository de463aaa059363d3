/*
 * Checks rules that hold for the whole table of members rather than for a single code. It walks
 * Members(), compares each row with the factor widths, and runs each function on typical, blank
 * and garbled horses. CodesOf does the running: a new context and data folder per run, with checks
 * on the record buffer and on files left behind. The tests then compare two such passes, so a
 * result that depends on leftover state shows up.
 */
#include "alternatives/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"

namespace kvl::alternatives::testing {
namespace {

TEST(Registry, EveryRowStandsForOneFactorWithThatFactorsWidth) {
  std::set<std::string_view> names;
  for (const Member& member : Members()) {
    SCOPED_TRACE(std::string(member.name));
    EXPECT_TRUE(names.insert(member.name).second) << "named twice";
    // These two must stop the test, because the factor, counted from 1, is used below as an index
    // into the width table.
    ASSERT_GE(member.factor, 1);
    ASSERT_LE(member.factor, formats::item::kFactorCount);
    EXPECT_EQ(member.width, formats::item::kItemWidths[static_cast<std::size_t>(member.factor - 1)]);
    EXPECT_NE(member.function, nullptr);
    // The look-up has to return the address of the table's own row, not an equal copy or an
    // earlier row of the same name.
    EXPECT_EQ(FindMember(member.name), &member);
  }
}

TEST(Registry, AnUnknownNameIsNoMemberAndEvaluatesToNoValue) {
  kvl::testing::TempDir dir;
  platform::Drive drive{dir.path()};
  factors::FactorContext context{drive};
  EXPECT_EQ(FindMember("Factor02"), nullptr);
  EXPECT_EQ(FindMember(""), nullptr);
  EXPECT_EQ(EvaluateMember("NoSuchMember", context), std::nullopt);
}

// The files a member may leave behind: the statistics files the live look-ups
// create empty when they are missing. Nothing else may appear in the folder.
const std::set<std::string> kMayCreate = {
    "KVLQM7DPROJECT/KISHUSEISEI.dat",
    "KVLQM7DPROJECT/CHOKYOSEISEI.dat",
    "KVLQM7DPROJECT/OPTION1N/KYOSOBA.dat",
    "KVLQM7DPROJECT/OPTION1N/STALLION.dat",
};

std::vector<std::string> FilesBelow(const std::filesystem::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (!entry.is_directory()) {
      // The generic form has forward slashes on any platform, so the names match those in
      // kMayCreate.
      std::string name = std::filesystem::relative(entry.path(), root).generic_string();
      // An allowed file is passed over only while it is empty; one with content is reported like a
      // file that isn't on the list.
      if (entry.file_size() != 0 || kMayCreate.count(name) == 0) files.push_back(name);
    }
  return files;
}

// Every member's codes for runs 1 .. 3 of a horse, each on a fresh context
// over an empty data folder.
std::vector<Code> CodesOf(const Member& member, const std::vector<RunRecord>& runs) {
  std::vector<Code> codes;
  for (std::int32_t n = 1; n <= static_cast<std::int32_t>(runs.size()); ++n) {
    // A folder and context used for one run only keep files or cached data from reaching the next
    // run or member.
    kvl::testing::TempDir dir;
    platform::Drive drive{dir.path()};
    factors::FactorContext context{drive};
    for (const RunRecord& run : runs) context.horseFile += run.bytes();
    context.ExRecCount = static_cast<std::int32_t>(runs.size());
    context.ExRecNo = n;
    codes.push_back(member.function(context));
    // A member may step to other records of the horse, but has to leave the buffer on the run it
    // was called for, since later code reads the current run from there.
    EXPECT_EQ(context.ExRec, runs[static_cast<std::size_t>(n - 1)].bytes()) << "run " << n << ": buffer not the current run";
    EXPECT_EQ(FilesBelow(dir.path()), std::vector<std::string>{}) << "run " << n;
  }
  return codes;
}

TEST(Registry, EveryMemberIsDeterministicAndWritesNothingOnATypicalHorse) {
  for (const Member& member : Members()) {
    SCOPED_TRACE(std::string(member.name));
    const std::vector<Code> first = CodesOf(member, ThreeRunHorse());
    EXPECT_EQ(CodesOf(member, ThreeRunHorse()), first);
    for (const Code& code : first)
      if (code) {
        EXPECT_EQ(code->find('\0'), std::string::npos);
      }
  }
}

TEST(Registry, EveryMemberSurvivesBlankAndGarbledRecords) {
  RunRecord garbled;
  // The eight characters repeat along the record, mixing digits, signs, blanks, letters and a byte
  // above ASCII within the fields. The last two bytes stay as RunRecord made them.
  for (int i = 0; i < ex::kLength - 2; ++i) garbled.Set(records::Field{i, 1}, std::string(1, "9+-. xZ\x81"[i % 8]));
  const std::vector<std::vector<RunRecord>> horses = {{RunRecord(), RunRecord(), RunRecord()}, {garbled, garbled, garbled}, {RunRecord()}};
  for (const Member& member : Members()) {
    SCOPED_TRACE(std::string(member.name));
    // No particular code is expected for such records; the outcome only has to be the same twice
    // and pass the checks inside CodesOf.
    for (const auto& horse : horses) EXPECT_EQ(CodesOf(member, horse), CodesOf(member, horse));
  }
}

}  // namespace
}  // namespace kvl::alternatives::testing
