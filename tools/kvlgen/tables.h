// The value choices of the model, as tables: racecourses, tracks, distances,
// goings, race classes, codes. Texts are UTF-8 here; names.h turns the ones
// that go into records into Shift-JIS once.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/category_model.h"

namespace kvlgen {

using kvl::formats::Surface;

// Where races are run. Central courses deliver results as data kind "7",
// the other courses as "A" and races abroad as "B".
struct Racecourse {
  std::string_view code;
  std::string_view name;
  bool central;
  bool leftHanded;
  bool abroad;
  int weight;  // share of the race days of its group
};

inline constexpr auto kRacecourses = std::to_array<Racecourse>({
    {"01", "札幌", true, false, false, 5},
    {"02", "函館", true, false, false, 4},
    {"03", "福島", true, false, false, 6},
    {"04", "新潟", true, true, false, 7},
    {"05", "東京", true, true, false, 14},
    {"06", "中山", true, false, false, 14},
    {"07", "中京", true, true, false, 7},
    {"08", "京都", true, false, false, 14},
    {"09", "阪神", true, false, false, 14},
    {"10", "小倉", true, false, false, 6},
    {"30", "門別", false, false, false, 2},
    {"35", "盛岡", false, true, false, 2},
    {"42", "浦和", false, true, false, 2},
    {"43", "船橋", false, true, false, 3},
    {"44", "大井", false, false, false, 5},
    {"45", "川崎", false, true, false, 3},
    {"47", "笠松", false, false, false, 1},
    {"48", "名古屋", false, false, false, 1},
    {"50", "園田", false, false, false, 2},
    {"54", "高知", false, false, false, 1},
    {"55", "佐賀", false, false, false, 1},
    {"A4", "アメリカ", false, true, true, 1},
    {"A6", "イギリス", false, false, true, 1},
    {"A8", "フランス", false, false, true, 1},
    {"K6", "香港", false, false, true, 1},
});
inline constexpr int kCentralCourses = 10;

// Track codes with their kind: 0-2 turf straight, right, left; 3-5 dirt
// straight, right, left; 6 jumps. Codes 10-22 are turf, 23-29 dirt, 51-59
// jumps; the steps divide the surfaces at those bounds.
struct Track {
  int code;
  Surface surface;
  int kind;
};

inline constexpr auto kTurfLeft = std::to_array<Track>({{11, Surface::kTurf, 2}, {12, Surface::kTurf, 2}, {13, Surface::kTurf, 2}, {16, Surface::kTurf, 2}});
inline constexpr auto kTurfRight = std::to_array<Track>({{17, Surface::kTurf, 1}, {18, Surface::kTurf, 1}, {20, Surface::kTurf, 1}, {22, Surface::kTurf, 1}});
inline constexpr Track kTurfStraight{10, Surface::kTurf, 0};
inline constexpr auto kDirtLeft = std::to_array<Track>({{23, Surface::kDirt, 5}, {25, Surface::kDirt, 5}, {27, Surface::kDirt, 5}});
inline constexpr auto kDirtRight = std::to_array<Track>({{24, Surface::kDirt, 4}, {26, Surface::kDirt, 4}, {28, Surface::kDirt, 4}});
inline constexpr Track kDirtStraight{29, Surface::kDirt, 3};
inline constexpr auto kJumpTracks = std::to_array<Track>({{51, Surface::kJumps, 6}, {52, Surface::kJumps, 6}, {53, Surface::kJumps, 6},
                                                          {54, Surface::kJumps, 6}, {55, Surface::kJumps, 6}, {56, Surface::kJumps, 6},
                                                          {57, Surface::kJumps, 6}, {58, Surface::kJumps, 6}, {59, Surface::kJumps, 6}});

// Distances in metres with their weights. The statistics band them at 1600
// and 2200: every band of turf and dirt has several.
struct Distance {
  int metres;
  int weight;
};
inline constexpr auto kTurfDistances = std::to_array<Distance>({{1200, 18}, {1400, 12}, {1600, 16}, {1800, 16}, {2000, 14},
                                                                {2200, 6}, {2400, 7}, {2500, 3}, {3000, 2}, {3200, 1}, {3600, 1}});
inline constexpr auto kDirtDistances = std::to_array<Distance>({{1000, 4}, {1150, 3}, {1200, 16}, {1400, 14}, {1600, 8}, {1700, 12},
                                                                {1800, 20}, {1900, 4}, {2100, 4}, {2400, 4}, {2500, 2}});
inline constexpr auto kJumpDistances = std::to_array<Distance>({{2750, 2}, {2880, 3}, {3000, 3}, {3110, 2}, {3300, 2}, {3900, 1}, {4250, 1}});
inline constexpr int kShortBandTop = 1600;
inline constexpr int kMiddleBandTop = 2200;

// Going "1" good to "4" bad; weather "1" fine to "6" light snow.
inline constexpr auto kGoingWeights = std::to_array<int>({60, 20, 12, 8});
inline constexpr auto kWeatherWeights = std::to_array<int>({50, 25, 12, 8, 3, 2});

// Classes of the central races: the age-condition code and the first prize
// in hundreds of yen. Codes "005" to "100" are money classes; "701" and "703"
// newcomer and maiden races, "999" open races.
struct RaceClass {
  std::string_view condition;
  std::string_view name;
  int firstPrize;
  int weight;
};
inline constexpr auto kClasses = std::to_array<RaceClass>({
    {"701", "新馬", 70000, 6},
    {"703", "未勝利", 50000, 26},
    {"005", "500万円以下", 75000, 26},
    {"010", "1000万円以下", 100000, 16},
    {"016", "1600万円以下", 150000, 10},
    {"999", "オープン", 220000, 8},
});
inline constexpr int kNewcomerClass = 0;
inline constexpr int kMaidenClass = 1;
inline constexpr int kOpenClass = 5;

// Graded open races: grade code and first prize.
struct Grade {
  char code;
  int firstPrize;
};
inline constexpr auto kGrades = std::to_array<Grade>({{'A', 1300000}, {'B', 650000}, {'C', 420000}, {'L', 250000}});

// A per-mille share of a prize; the product needs more than 32 bits.
constexpr int Share(int prize, int perMille) {
  return static_cast<int>(static_cast<long long>(prize) * perMille / 1000);
}

// Shares of the lower places in per-mille of the first prize; added money
// for the first three.
inline constexpr auto kPlaceShares = std::to_array<int>({1000, 400, 250, 150, 100, 100, 100});
inline constexpr auto kAddedShares = std::to_array<int>({1000, 400, 250, 250, 250});

// Margin codes by the time behind the horse in front, in tenths of a second.
inline constexpr auto kMarginCodes = std::to_array<std::string_view>({"H  ", "K  ", "12 ", "34 ", "1  ", "112", "2  ",
                                                                      "212", "3  ", "4  ", "5  ", "6  ", "7  ", "8  ",
                                                                      "9  ", "10 ", "Z  "});

// Abnormality codes and how often they occur per 10000 entries: "0" ran,
// "1" withdrawn, "2" excluded at the start, "3" excluded, "4" did not
// finish, "5" disqualified, "7" placed lower.
struct Abnormality {
  char code;
  int perTenThousand;
};
inline constexpr auto kAbnormalities = std::to_array<Abnormality>({{'1', 180}, {'2', 70}, {'3', 20}, {'4', 40}, {'5', 8}, {'7', 12}});

// Birthplaces of foals and breeding horses.
inline constexpr auto kBirthplaces = std::to_array<std::string_view>({"日高町", "新冠町", "浦河町", "新ひだか町", "安平町",
                                                                      "千歳市", "様似町", "平取町", "むかわ町", "洞爺湖町"});
inline constexpr auto kForeignBirthplaces = std::to_array<std::string_view>({"米国", "英国", "愛国", "仏国", "豪州"});

// The years the delivery covers: race days, foals and breeding horses.
inline constexpr int kFirstRaceYear = 1996;
inline constexpr int kLastRaceYear = 2019;
inline constexpr int kFirstFoalYear = 1991;
inline constexpr int kLastFoalYear = 2018;
inline constexpr int kFirstBreedingYear = 1860;
inline constexpr int kLastBreedingYear = 2012;

}  // namespace kvlgen
