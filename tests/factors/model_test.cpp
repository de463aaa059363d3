/*
 * Checks how a factor's value is found among a model's categories and how the weights of those
 * categories add up to the predictions. The track code in ExRec picks the surface,
 * IndexModelCategories turns the fields of ItemRec into category numbers in ModelCatIdx, and the
 * Predict functions then sum the weights behind those numbers, so indexing has to come first. The
 * ModelTest cases run twice, once scanning the tables and once through a hashed ModelIndex, and
 * both ways must agree. Tables are filled before Ready, because the index is built from what they
 * hold at that moment.
 */
#include "factors/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "earlier_fixture.h"

namespace kvl::factors {
namespace {

namespace ex = formats::ex;
namespace item = formats::item;
using formats::Surface;
using testing::Padded;
using testing::SetCategories;

// Positions of the surfaces in the tables and in the three prediction arrays.
constexpr int kTurf = 0, kDirt = 1, kJumps = 2;

class ModelTest : public testing::EarlierFixture, public ::testing::WithParamInterface<bool> {
 protected:
  ModelTest() { context.models = &tables; }
  // With the hashed index when the test's parameter says so, built after the
  // tables are set.
  void Ready() {
    // Without the index the lookup scans the tables, so one set of expectations covers both ways.
    if (GetParam()) {
      index = std::make_unique<ModelIndex>(tables);
      context.modelIndex = index.get();
    }
  }
  // Replaces the whole of ExRec with a run that is blank apart from its track code and its normal
  // abnormality code.
  void Track(std::string_view code) { context.ExRec = Run({{ex::kTrackCode, code}}); }
  void Item(int p, std::string_view text) { item::Fill(context.ItemRec, item::ItemField(p), text); }

  formats::ModelTables tables{};
  std::unique_ptr<ModelIndex> index;
};

// The cases sit on both sides of each limit: 22 and 23, then 24 and 25. A negative code is not
// turf but falls to jumps.
TEST(ModelSurface, IsTurfToTwentyTwoDirtForTwentyThreeAndFourJumpsOtherwise) {
  const struct {
    std::int16_t track;
    Surface surface;
  } cases[] = {{0, Surface::kTurf},   {22, Surface::kTurf},   {23, Surface::kDirt}, {24, Surface::kDirt},
               {25, Surface::kJumps}, {49, Surface::kJumps}, {52, Surface::kJumps}, {-1, Surface::kJumps}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.track);
    EXPECT_EQ(ModelSurface(c.track), c.surface);
  }
}

// The value "2   " stands at numbers 2 and 4, and 2 must win. "1" and "1   " are different values,
// since nothing is trimmed or padded. A result of 0 means that the value is not there.
TEST_P(ModelTest, FindsTheLowestNumberOfAValueAsItStands) {
  SetCategories(tables[kTurf], 4, {{"1   "}, {"2   "}, {"1"}, {"2   "}, {"3   "}});
  SetCategories(tables[kDirt], 4, {{"3   "}});
  Ready();
  Track("10");
  const struct {
    const char* value;
    std::int32_t category;
  } cases[] = {{"1   ", 1}, {"2   ", 2}, {"3   ", 5}, {"1", 3}, {"4   ", 0}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FindModelCategory(context, 4, c.value), c.category);
  }
  // The same value is number 5 on turf and number 1 on dirt, so the surface has to be chosen
  // before the search.
  Track("24");
  EXPECT_EQ(FindModelCategory(context, 4, "3   "), 1);
  Track("25");  // the jump tables, empty here
  EXPECT_EQ(FindModelCategory(context, 4, "3   "), 0);
}

TEST_P(ModelTest, FailsOnATrackCodeThatIsNoNumber) {
  SetCategories(tables[kTurf], 1, {{Padded(1, "A")}});
  Ready();
  Track("  ");
  EXPECT_FALSE(FindModelCategory(context, 1, Padded(1, "A")));
  EXPECT_FALSE(IndexModelCategories(context));
  // Starts from sums other than zero, so that the clearing can be seen even though the call fails.
  context.PredPace = {1, 2, 3};
  EXPECT_FALSE(PredictPace(context));
  EXPECT_EQ(context.PredPace, (std::array<float, 3>{0, 0, 0})) << "the sums are cleared before the track code is read";
}

TEST_P(ModelTest, ReadsOnlyTheCategoriesTheTablesHold) {
  // A total above the values held, and one below 0.
  SetCategories(tables[kTurf], 2, {{Padded(2, "X")}});
  // Claims five categories where one is held; the search must stop at the values that exist.
  tables[kTurf].CatTotal[2] = 5;
  SetCategories(tables[kTurf], 3, {{Padded(3, "Y")}});
  tables[kTurf].CatTotal[3] = -1;
  // A total below the values held: the later values are not categories.
  SetCategories(tables[kTurf], 5, {{Padded(5, "A")}, {Padded(5, "B")}});
  tables[kTurf].CatTotal[5] = 1;
  Ready();
  Track("01");
  EXPECT_EQ(FindModelCategory(context, 2, Padded(2, "X")), 1);
  // The four missing categories must not count as blank values.
  EXPECT_EQ(FindModelCategory(context, 2, Padded(2, "")), 0);
  EXPECT_EQ(FindModelCategory(context, 3, Padded(3, "Y")), 0);
  EXPECT_EQ(FindModelCategory(context, 5, Padded(5, "B")), 0);
}

TEST_P(ModelTest, IndexesEveryFieldOfItemRecAtItsFullWidth) {
  SetCategories(tables[kTurf], 1, {{Padded(1, "A")}, {Padded(1, "B")}});
  SetCategories(tables[kTurf], 20, {{Padded(20, "1")}, {Padded(20, "12345")}});
  SetCategories(tables[kTurf], 30, {{std::string(4, '\0')}});
  Ready();
  Track("05");
  // Filled with 7 so that an entry the call leaves alone can be told from one it sets to 0.
  context.ModelCatIdx.fill(7);
  Item(1, "B");
  Item(20, "12345");
  // Item30 left as NUL bytes, as before the buffer is first filled.
  ASSERT_TRUE(IndexModelCategories(context));
  for (int p = 1; p <= item::kFactorCount; ++p) {
    SCOPED_TRACE(p);
    // Fields 1, 20 and 30 have a match; the rest must change from 7 to 0.
    EXPECT_EQ(context.ModelCatIdx[p], p == 1 ? 2 : p == 20 ? 2 : p == 30 ? 1 : 0);
  }
  EXPECT_EQ(context.ModelCatIdx[0], 7) << "entry 0 is not a factor";
}

TEST_P(ModelTest, FailsOnACategoryNumberBeyondSixteenBits) {
  formats::SurfaceModel& turf = tables[kTurf];
  turf.CatTotal[2] = 32768;
  // One more value than there are categories, because entry 0 is unused. The numbers thus run up
  // to 32768, one above the largest signed 16-bit value.
  turf.CatValue[2].assign(32769, Padded(2, "0"));
  turf.CatValue[2][32768] = Padded(2, "LAST");
  turf.CatValue[2][32767] = Padded(2, "NEXT");
  Ready();
  Track("05");
  Item(2, "NEXT");
  ASSERT_TRUE(IndexModelCategories(context));
  EXPECT_EQ(context.ModelCatIdx[2], 32767);
  Item(2, "LAST");
  // The value is found, but its number 32768 does not fit. The call must fail instead of storing a
  // wrapped, negative number.
  EXPECT_FALSE(IndexModelCategories(context));
}

TEST_P(ModelTest, SumsTheSurfaceWeightsAndClearsTheOtherSums) {
  for (int s : {kTurf, kDirt, kJumps}) {
    // Gives each surface weights of its own, 1, 2 or 3 times 1, 10 and 100, so a sum from the
    // wrong surface or the wrong weight stands out. On dirt, agari is 2 + 0.5 = 2.5 and pace 20 +
    // 0.25 = 20.25. These fractions are exact in binary, which allows comparing with EXPECT_EQ.
    const float base = static_cast<float>(s + 1);
    SetCategories(tables[s], 1, {{Padded(1, "A"), base, 10 * base, 100 * base}});
    SetCategories(tables[s], 2, {{Padded(2, "Q"), 0.5f, 0.25f, 0.125f}});
  }
  Ready();
  Item(1, "A");
  Item(2, "Q");
  // A value without a category adds nothing to the sums below.
  Item(3, "unknown");
  const struct {
    const char* track;
    int summed;
    float agari, pace, soha;
  } cases[] = {{"22", kTurf, 1.5f, 10.25f, 100.125f},
               {"23", kDirt, 2.5f, 20.25f, 200.125f},
               {"25", kJumps, 3.5f, 30.25f, 300.125f},  // dirt for the factors, jumps for the model
               {"52", kJumps, 3.5f, 30.25f, 300.125f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.track);
    // Nines in all three places would survive if a call cleared no more than the surface it sums.
    context.PredAgari = context.PredPace = context.PredSoha = {9, 9, 9};
    Track(c.track);
    ASSERT_TRUE(IndexModelCategories(context));
    ASSERT_TRUE(PredictAgari(context));
    ASSERT_TRUE(PredictPace(context));
    ASSERT_TRUE(PredictSoha(context));
    for (int s : {kTurf, kDirt, kJumps}) {
      SCOPED_TRACE(s);
      EXPECT_EQ(context.PredAgari[s], s == c.summed ? c.agari : 0.0f);
      EXPECT_EQ(context.PredPace[s], s == c.summed ? c.pace : 0.0f);
      EXPECT_EQ(context.PredSoha[s], s == c.summed ? c.soha : 0.0f);
    }
  }
}

TEST_P(ModelTest, AFieldTheModelDoesNotKnowAddsNothing) {
  SetCategories(tables[kTurf], 1, {{Padded(1, "A"), 5.0f, 5.0f, 5.0f}});
  Ready();
  Track("10");
  // Category 1 of this factor is A, so Z gets number 0 and the weight of 5 must not be added.
  Item(1, "Z");
  context.PredPace = {9, 9, 9};
  ASSERT_TRUE(IndexModelCategories(context));
  ASSERT_TRUE(PredictPace(context));
  EXPECT_EQ(context.PredPace, (std::array<float, 3>{0, 0, 0}));
}

TEST_P(ModelTest, AddsFromFactorOneToThirtyInSinglePrecision) {
  // 1e8 then twenty-nine ones: each partial sum rounds back to 1e8. In double,
  // or from factor 30 down, the ones would count.
  SetCategories(tables[kTurf], 1, {{Padded(1, "A"), 1e8f, 1e8f, 1e8f}});
  for (int p = 2; p <= item::kFactorCount; ++p) SetCategories(tables[kTurf], p, {{Padded(p, "A"), 1, 1, 1}});
  Ready();
  Track("10");
  for (int p = 1; p <= item::kFactorCount; ++p) Item(p, "A");
  ASSERT_TRUE(IndexModelCategories(context));
  ASSERT_TRUE(PredictAgari(context));
  EXPECT_EQ(context.PredAgari[kTurf], 1e8f);
  // Confirms that the test can tell the two apart. Floats near 1e8 are 8 apart, so adding 1 rounds
  // back each time, whereas adding 29 at once gives 100000032.
  EXPECT_NE(static_cast<float>(1e8 + 29.0), 1e8f);
}

// Agari reaches 6e38, above the float limit of about 3.4e38. Pace cancels to 0 and soha stays at
// 3e38, so each prediction fails or succeeds by its own sum.
TEST_P(ModelTest, FailsWhenASumOverflows) {
  SetCategories(tables[kTurf], 1, {{Padded(1, "A"), 3e38f, 3e38f, 3e38f}});
  SetCategories(tables[kTurf], 2, {{Padded(2, "A"), 3e38f, -3e38f, 1.0f}});
  Ready();
  Track("10");
  Item(1, "A");
  Item(2, "A");
  ASSERT_TRUE(IndexModelCategories(context));
  EXPECT_FALSE(PredictAgari(context));
  EXPECT_TRUE(PredictPace(context));
  EXPECT_EQ(context.PredPace[kTurf], 0.0f);
  EXPECT_TRUE(PredictSoha(context));
}

// Bool() supplies false and true, which name the two runs Scanned and Hashed.
INSTANTIATE_TEST_SUITE_P(ScanAndIndex, ModelTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Hashed" : "Scanned"; });

class ModelWithout : public testing::EarlierFixture {};

// With no models set in the context, lookup, indexing and summing still succeed; the sums are
// cleared to 0 and do not keep their old 1s.
TEST_F(ModelWithout, TablesKnowNoValueAndSumToZero) {
  context.ExRec = Run({{ex::kTrackCode, "10"}});
  item::Fill(context.ItemRec, item::ItemField(1), "A");
  EXPECT_EQ(FindModelCategory(context, 1, Padded(1, "A")), 0);
  context.PredAgari = {1, 1, 1};
  ASSERT_TRUE(IndexModelCategories(context));
  ASSERT_TRUE(PredictAgari(context));
  EXPECT_EQ(context.PredAgari, (std::array<float, 3>{0, 0, 0}));
}

// B is number 1 in the indexed tables but number 2 in those the context points to. The answer 2
// shows that an index built from different tables is passed over.
TEST_F(ModelWithout, AnIndexOfOtherTablesIsNotUsed) {
  formats::ModelTables loaded{}, other{};
  SetCategories(loaded[0], 1, {{Padded(1, "A")}, {Padded(1, "B")}});
  SetCategories(other[0], 1, {{Padded(1, "B")}});
  const ModelIndex index(other);
  context.models = &loaded;
  context.modelIndex = &index;
  context.ExRec = Run({{ex::kTrackCode, "10"}});
  EXPECT_EQ(FindModelCategory(context, 1, Padded(1, "B")), 2);
}

}  // namespace
}  // namespace kvl::factors
