#include "factors/model_factors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "earlier_fixture.h"
#include "factors/model.h"

namespace kvl::factors {
namespace {

namespace ex = formats::ex;
namespace item = formats::item;
using testing::FieldValue;
using testing::Padded;
using testing::SetCategories;

constexpr int kTurf = 0, kDirt = 1, kJumps = 2;

// A previous run whose pace speed is 58.4 km/h and agari speed 61.7 km/h on
// the flat: 1460 m in 90.0 s before the last 600 m in 35.0 s.
const std::vector<FieldValue> kFlatRun = {
    {ex::kTrackCode, "10"}, {ex::kDistance, "2060"}, {ex::kFinishTime, "2050"}, {ex::kHorseLast3FurlongTime, "350"}};

class ModelFactorsTest : public testing::EarlierFixture {
 protected:
  ModelFactorsTest() {
    context.models = &tables;
    // Current-run values in Item01 .. Item28, those of an earlier record in
    // Item29 and Item30 and, for Factor17, the fields from Item17 on as well.
    for (int p = 1; p <= item::kFactorCount; ++p) item::Fill(context.ItemRec, item::ItemField(p), p <= 28 ? "C" : "S");
  }
  // The model predicts `pace` and `agari` on surface s from one category of factor p.
  void Predicts(int s, int p, std::string_view value, float pace, float agari) {
    SetCategories(tables[s], p, {{Padded(p, value), agari, pace, 0.0f}});
  }
  void Horse(const std::vector<FieldValue>& previous) {
    context.horseFile.clear();
    context.ExRecCount = 0;
    AddRun(previous);
    AddRun({{ex::kTrackCode, "05"}, {ex::kDistance, "1600"}, {ex::kFinishTime, "1350"}, {ex::kHorseLast3FurlongTime, "340"}});
  }
  // Both factors with the model hashed, and again scanned.
  void ExpectCodes(const char* pace, const char* agari) {
    const ModelIndex index(tables);
    context.modelIndex = &index;
    EXPECT_EQ(Evaluate(Factor17, 2), pace);
    EXPECT_EQ(Evaluate(Factor29, 2), agari);
    context.modelIndex = nullptr;
    EXPECT_EQ(Evaluate(Factor17, 2), pace);
    EXPECT_EQ(Evaluate(Factor29, 2), agari);
  }

  formats::ModelTables tables{};
};

TEST_F(ModelFactorsTest, CodesTheSpeedOverThePredictionShiftedByTen) {
  const struct {
    float prediction;
    const char* code;
  } cases[] = {{55.9f, "13"}, {60.2f, "8"},  {63.0f, "5"},  {64.0f, "4"}, {70.0f, "10"},
               {42.0f, "10"}, {53.0f, "15"}, {52.9f, "10"}, {68.9f, "0"}, {69.0f, "10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prediction);
    // Pace speed 58, agari speed 61: the same residual for a prediction 3 higher.
    Predicts(kTurf, 1, "C", c.prediction, c.prediction + 3.0f);
    Horse(kFlatRun);
    ExpectCodes(c.code, c.code);
  }
}

TEST_F(ModelFactorsTest, RoundsANegativePredictionDown) {
  // Pace speed 4.5 km/h: 100 m in 80.0 s before the last 600 m.
  Horse({{ex::kTrackCode, "10"}, {ex::kDistance, "700"}, {ex::kFinishTime, "1550"}, {ex::kHorseLast3FurlongTime, "350"}});
  Predicts(kTurf, 1, "C", -0.5f, 0.0f);
  EXPECT_EQ(Evaluate(Factor17, 2), "15");
  Predicts(kTurf, 1, "C", 0.0f, 0.0f);
  EXPECT_EQ(Evaluate(Factor17, 2), "14");
}

TEST_F(ModelFactorsTest, ThePredictionSeesTheFieldsOfTheRecordBuiltBefore) {
  // Item17 is stale for Factor17 but current for Factor29; Item29 is stale for both.
  SetCategories(tables[kTurf], 16, {{Padded(16, "C"), 20.0f, 20.0f}});
  SetCategories(tables[kTurf], 17, {{Padded(17, "C"), 100.0f, 100.0f}, {Padded(17, "S"), 35.0f, 35.0f}});
  SetCategories(tables[kTurf], 29, {{Padded(29, "C"), 100.0f, 100.0f}, {Padded(29, "S"), 2.0f, 2.0f}});
  Horse(kFlatRun);
  item::Fill(context.ItemRec, item::ItemField(17), "S");
  // Pace 58 against 20 + 35 + 2; agari 61 against 20 + 35 + 2 with Item17 stale,
  EXPECT_EQ(Evaluate(Factor17, 2), "11");
  EXPECT_EQ(Evaluate(Factor29, 2), "14");
  // and against 20 + 100 + 2 once Item17 holds the current run's code.
  item::Fill(context.ItemRec, item::ItemField(17), "C");
  EXPECT_EQ(Evaluate(Factor29, 2), "10");
  EXPECT_EQ(context.ModelCatIdx[17], 1);
  EXPECT_EQ(context.ModelCatIdx[29], 2);
}

TEST_F(ModelFactorsTest, TheModelSurfaceIsThePreviousRunsTrack) {
  Predicts(kTurf, 1, "C", 1.0f, 1.0f);
  Predicts(kDirt, 1, "C", 68.0f, 71.0f);
  // Would give 13 for both if the factors read the jump sum.
  Predicts(kJumps, 1, "C", 55.9f, 58.0f);
  const struct {
    const char* what;
    const char* track;
    const char* code;
  } cases[] = {
      {"dirt", "23", "0"},
      // Dirt for the factors: they read the dirt sum the model set to 0.
      {"track 25", "25", "10"},
      {"track 49", "49", "10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Horse({{ex::kTrackCode, c.track}, {ex::kDistance, "2060"}, {ex::kFinishTime, "2050"}, {ex::kHorseLast3FurlongTime, "350"}});
    ExpectCodes(c.code, c.code);
  }
  Horse({{ex::kTrackCode, "25"}, {ex::kDistance, "2060"}, {ex::kFinishTime, "2050"}, {ex::kHorseLast3FurlongTime, "350"}});
  EXPECT_EQ(Evaluate(Factor17, 2), "10");
  EXPECT_EQ(context.PredPace, (std::array<float, 3>{0.0f, 0.0f, 55.9f}));
  EXPECT_EQ(Evaluate(Factor29, 2), "10");
  EXPECT_EQ(context.PredAgari, (std::array<float, 3>{0.0f, 0.0f, 58.0f}));
}

TEST_F(ModelFactorsTest, AJumpRunBeforeATurfRunUsesTheJumpModel) {
  Predicts(kTurf, 1, "C", 1.0f, 1.0f);
  Predicts(kJumps, 1, "C", 45.5f, 14.0f);
  // 2800 m in 200.0 s before the last 200 m in 40.0 s: pace 50.4 km/h,
  // agari 18 km/h.
  Horse({{ex::kTrackCode, "52"}, {ex::kDistance, "3000"}, {ex::kFinishTime, "4000"}, {ex::kHorseLast3FurlongTime, "400"}});
  ExpectCodes("15", "14");
}

TEST_F(ModelFactorsTest, UsesThePreviousRunPastAnAbnormalOne) {
  Predicts(kTurf, 1, "C", 55.9f, 58.0f);
  Horse(kFlatRun);
  context.horseFile.insert(ex::kLength, Run({{ex::kAbnormalityCode, "1"}, {ex::kTrackCode, "  "}}));
  context.ExRecCount = 3;
  EXPECT_EQ(Evaluate(Factor17, 3), "13");
  EXPECT_EQ(Evaluate(Factor29, 3), "13");
}

TEST_F(ModelFactorsTest, FirstRunIsTen) {
  AddRun({});
  EXPECT_EQ(Evaluate(Factor17, 1), "10");
  EXPECT_EQ(Evaluate(Factor29, 1), "10");
}

TEST_F(ModelFactorsTest, Fails) {
  const struct {
    const char* what;
    std::vector<FieldValue> previous;
    float prediction;
  } cases[] = {
      {"blank last 3 furlongs", {{ex::kTrackCode, "10"}, {ex::kDistance, "2060"}, {ex::kFinishTime, "2050"}}, 55.0f},
      {"track code no number", {{ex::kTrackCode, "1A"}, {ex::kDistance, "2060"}, {ex::kFinishTime, "2050"},
                                {ex::kHorseLast3FurlongTime, "350"}}, 55.0f},
      {"prediction beyond 16 bits", kFlatRun, 40000.0f},
      {"speed minus prediction beyond 16 bits", kFlatRun, -32768.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Predicts(kTurf, 1, "C", c.prediction, c.prediction);
    Horse(c.previous);
    EXPECT_FALSE(Evaluate(Factor17, 2));
    EXPECT_FALSE(Evaluate(Factor29, 2));
  }
  // A sum that overflows single precision fails the prediction.
  SetCategories(tables[kTurf], 1, {{Padded(1, "C"), 3e38f, 3e38f}});
  SetCategories(tables[kTurf], 2, {{Padded(2, "C"), 3e38f, 3e38f}});
  Horse(kFlatRun);
  EXPECT_FALSE(Evaluate(Factor17, 2));
  EXPECT_FALSE(Evaluate(Factor29, 2));
}

}  // namespace
}  // namespace kvl::factors
