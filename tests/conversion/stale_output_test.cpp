// Outputs a step deletes and then writes by record: when the delete fails,
// the file is cut after the last record written, so no tail of the previous
// run's file is read as current data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/breeding_horse_step.h"
#include "conversion/jockey_step.h"
#include "conversion/race_horse_step.h"
#include "conversion/race_step.h"
#include "conversion/trainer_breeder_owner_step.h"
#include "support/failing_delete.h"
#include "fixture.h"
#include "records/ra.h"

namespace kvl::conversion {
namespace {

using testing::DataFolder;

struct Case {
  const char* what;
  void (*step)(prep::StepContext&, FormStorage&);
  const char* output;  // in the data folder, '/' between folders
};

TEST(StaleOutput, AFailedDeleteLeavesNoTailOfThePreviousFile) {
  const Case cases[] = {
      {"the deduplicated races", RaceStep, "RA20200101NEW.dat"},
      {"the deduplicated breeding horses", BreedingHorseStep, "HN20200101NEW.dat"},
      {"the deduplicated horses", RaceHorseStep, "UM20200101NEW.dat"},
      {"the jockey statistics", JockeyStep, "KISHUSEISEI.dat"},
      {"the trainer statistics", TrainerBreederOwnerStep, "CHOKYOSEISEI.dat"},
      {"the breeder statistics", TrainerBreederOwnerStep, "BREEDERSEISEI.dat"},
      {"the horse summaries", RaceHorseStep, "OPTION1N/KYOSOBA.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolder data({"OPTION1N", "KYOSOBA", "KYOSOBAN"});
    data.WriteFile(c.output, std::string(120, 'X'));
    const std::string name = std::string(c.output).substr(std::string(c.output).rfind('/') + 1);
    {
      kvl::testing::FailingDelete failing(name);
      data.Run(c.step);
    }
    // No raw records: nothing is current, and nothing of the old file is left.
    if (data.Exists(c.output)) {
      EXPECT_EQ(data.ReadFile(c.output), "");
    }
  }
}

std::string Race(char day, int tag) {
  namespace ra = records::ra;
  return testing::RecordBuilder(ra::kLength)
      .Set(ra::kDataKind, "7")
      .Set(ra::kRaceYear, "2023")
      .Set(ra::kRaceMonthDay, std::string("010") + day)
      .Set(ra::kRacecourseCode, "05")
      .Set(ra::kMeetingNumber, testing::Digits(tag, 2))
      .Set(ra::kRaceNumber, "11");
}

TEST(StaleOutput, TheFileEndsAfterTheRecordsOfThisRun) {
  DataFolder data;
  data.WriteRecords("RA20200101NEW.dat", {Race('1', 1), Race('2', 2), Race('3', 3)});
  data.WriteRecords("RA20200101.dat", {Race('5', 9)});
  {
    kvl::testing::FailingDelete failing("RA20200101NEW.dat");
    data.Run(RaceStep);
  }
  EXPECT_EQ(data.ReadFile("RA20200101NEW.dat"), Race('5', 9));
}

}  // namespace
}  // namespace kvl::conversion
