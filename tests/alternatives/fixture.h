// A horse's expanded file built from runs in a test, and a context over a
// fresh data folder to evaluate alternative factor definitions on.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "alternatives/registry.h"
#include "factors/factor_context.h"
#include "formats/ex_record.h"
#include "formats/female_line.h"
#include "platform/drive.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace kvl::alternatives::testing {

namespace ex = formats::ex;

// One expanded record, blank but for the fields set.
class RunRecord {
 public:
  RunRecord() : bytes_(ex::kLength, ' ') { bytes_.replace(ex::kRecordEnd.offset, 2, "\r\n"); }

  // Puts text left-aligned into the field, padded with blanks.
  RunRecord& Set(records::Field field, std::string_view text) {
    EXPECT_LE(text.size(), static_cast<std::size_t>(field.width)) << text;
    std::string padded(text.substr(0, static_cast<std::size_t>(field.width)));
    padded.resize(static_cast<std::size_t>(field.width), ' ');
    bytes_.replace(static_cast<std::size_t>(field.offset), padded.size(), padded);
    return *this;
  }
  RunRecord& Set(const std::vector<std::pair<records::Field, std::string_view>>& fields) {
    for (const auto& [field, text] : fields) Set(field, text);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Texts of a female-line block as a test writes them.
using FemaleLineTexts = std::array<std::array<std::string, 6>, 13>;

// The table the form would load from a file of these blocks.
inline formats::FemaleLineFile FemaleLineTable(const std::vector<FemaleLineTexts>& blocks) {
  std::string bytes;
  for (const FemaleLineTexts& block : blocks)
    for (const auto& generation : block) {
      for (std::size_t f = 0; f < generation.size(); ++f) {
        if (f) bytes += ',';
        platform::AppendQuoted(bytes, generation[f]);
      }
      bytes += "\r\n";
    }
  auto table = formats::FemaleLineFile::Parse(std::move(bytes));
  EXPECT_TRUE(table) << table.why();
  return table ? std::move(*table) : formats::FemaleLineFile();
}

// A flat turf run, a dirt run and a jump run, each with every field a member
// reads filled as a delivered record would have it.
inline RunRecord TypicalRun(std::string_view date, std::string_view track, std::string_view distance) {
  RunRecord run;
  run.Set(ex::kDataKind, "7")
      .Set(ex::kRaceYear, date.substr(0, 4))
      .Set(ex::kRaceMonthDay, date.substr(4, 4))
      .Set(ex::kRacecourseCode, "05")
      .Set(ex::kMeetingNumber, "02")
      .Set(ex::kDayNumber, "03")
      .Set(ex::kRaceNumber, "11")
      .Set(ex::kBracketNumber, "3")
      .Set(ex::kHorseNumber, "05")
      .Set(ex::kHorseId, "2010101234")
      .Set(ex::kWeekdayCode, "1")
      .Set(ex::kSaleAge, "1")
      .Set(ex::kSalePrice, "0005000000")
      .Set(ex::kBirthDate, "20100315")
      .Set(ex::kBreederCode, "123456")
      .Set(ex::BlockBreedingNumber(0), "01234567")
      .Set(ex::BlockBirthYear(1), "2004")
      .Set(ex::kHorseSymbolCode, "26")
      .Set(ex::kSexCode, "1")
      .Set(ex::kTrainerCode, "01111")
      .Set(ex::kWeightCarried, "560")
      .Set(ex::kJockeyCode, "01234")
      .Set(ex::kJockeyBirthDate, "19850401")
      .Set(ex::kApprenticeCode, "0")
      .Set(ex::kBodyWeight, "480")
      .Set(ex::kAbnormalityCode, "0")
      .Set(ex::kArrivalOrder, "03")
      .Set(ex::kFinalOrder, "03")
      .Set(ex::kFinishTime, "1350")
      .Set(ex::kMarginCode, "A  ")
      .Set(ex::kCorner1Order, "04")
      .Set(ex::kCorner2Order, "04")
      .Set(ex::kCorner3Order, "03")
      .Set(ex::kCorner4Order, "02")
      .Set(ex::kWinOdds, "0035")
      .Set(ex::kWinPopularity, "02")
      .Set(ex::kWonPrizeMoney, "00001500")
      .Set(ex::kHorseLast3FurlongTime, "345")
      .Set(ex::kTimeDifference, "+003")
      .Set(ex::kGradeCode, "A")
      .Set(ex::kRaceSymbolCode, "A01")
      .Set(ex::kAgeConditionYoungest, "013")
      .Set(ex::kDistance, distance)
      .Set(ex::kTrackCode, track)
      .Set(ex::kCourseKind, "A1")
      .Set(ex::PrizeMoney(0), "00005000")
      .Set(ex::kRegisteredCount, "16")
      .Set(ex::kWeatherCode, "1")
      .Set(ex::kTurfGoingCode, "1")
      .Set(ex::kDirtGoingCode, "2")
      .Set(ex::kRaceFirst3FurlongTime, "350")
      .Set(ex::kRaceFirst4FurlongTime, "470")
      .Set(ex::kRaceLast3FurlongTime, "352")
      .Set(ex::kRaceLast4FurlongTime, "475");
  const char* laps[] = {"123", "110", "115", "118", "117", "116", "117", "121"};
  for (int i = 0; i < 8; ++i) run.Set(ex::LapTime(i), laps[i]);
  for (int i = 8; i < 25; ++i) run.Set(ex::LapTime(i), "000");
  return run;
}

inline std::vector<RunRecord> ThreeRunHorse() {
  return {TypicalRun("20130105", "10", "1600"), TypicalRun("20130202", "24", "1400"),
          TypicalRun("20130316", "51", "3110")};
}

using Fields = std::vector<std::pair<records::Field, std::string_view>>;

// The fields of base, then more (a later field overwrites an earlier one).
inline Fields With(Fields base, const Fields& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// One case of a family's table: a member on one run, and its code.
struct OneRunCase {
  const char* member;
  Fields fields;
  Code code;
};

class AlternativesTest : public ::testing::Test {
 protected:
  void Horse(const std::vector<RunRecord>& runs) {
    context.horseFile.clear();
    for (const RunRecord& run : runs) context.horseFile += run.bytes();
    context.ExRecCount = static_cast<std::int32_t>(runs.size());
  }

  // The member's code for run n of the horse; the buffer holds that run after.
  Code Evaluate(std::string_view member, std::int32_t n) {
    EXPECT_NE(FindMember(member), nullptr) << member;
    context.ExRecNo = n;
    Code code = EvaluateMember(member, context);
    EXPECT_EQ(context.ExRec, context.horseFile.substr(static_cast<std::size_t>(n - 1) * ex::kLength, ex::kLength))
        << member << " left another record in the buffer";
    return code;
  }

  // The code of a member on a horse of those runs, evaluated on the last.
  Code OnLast(std::string_view member, const std::vector<RunRecord>& runs) {
    Horse(runs);
    return Evaluate(member, static_cast<std::int32_t>(runs.size()));
  }

  // Each case on a horse of that one run.
  void ExpectCodes(const std::vector<OneRunCase>& cases) {
    for (const OneRunCase& c : cases) {
      SCOPED_TRACE(std::string(c.member) + " -> " + c.code.value_or("(fails)"));
      const Code code = OnLast(c.member, {RunRecord().Set(c.fields)});
      EXPECT_EQ(code, c.code);
    }
  }

  kvl::testing::TempDir dir;
  platform::Drive drive{dir.path()};
  factors::FactorContext context{drive};
};

// Expected codes: a text, or no value for a failure.
inline Code Fails() { return std::nullopt; }

}  // namespace kvl::alternatives::testing
