// JockeyCourseDayRecord, 127 bytes, record n of "OPTION1N\DONICHI.dat" for
// the n-th jockey of the list, written by "血統Q、騎手".
#pragma once

#include <array>

#include "records/layout.h"

namespace kvl::formats::jockey_course_day {

using records::Field;
using records::Find;
using records::Group;
using records::Leaf;
using records::Row;

// One racecourse takes 12 bytes, so pair n starts at 5 + 12n.
inline constexpr auto kRatePair = std::to_array<Row>({
    Leaf("SaturdayTop3Rate", 6),
    Leaf("OtherDayTop3Rate", 6),
});

inline constexpr auto kRows = std::to_array<Row>({
    Leaf("JockeyCode", 5),
    Group("RacecourseDayRates", 10, kRatePair),
    Leaf("RecordEnd", 2),
});

inline constexpr int kLength = records::StoredLength(kRows);
// 5 for the code, 10 × 12 for the pairs and 2 for the end make 127.
static_assert(kLength == 127);

// The racecourse of each pair: "06" comes before "05".
inline constexpr std::array<int, 10> kPairCourse = {1, 2, 3, 4, 6, 5, 7, 8, 9, 10};

inline constexpr Field kJockeyCode = Find(kRows, "JockeyCode");
// `pair` is a position from 0 to 9, not a racecourse number; kPairCourse translates it, so pair 4
// holds racecourse 6.
constexpr Field SaturdayTop3Rate(int pair) { return Find(kRows, "RacecourseDayRates", pair, "SaturdayTop3Rate"); }
constexpr Field OtherDayTop3Rate(int pair) { return Find(kRows, "RacecourseDayRates", pair, "OtherDayTop3Rate"); }
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

static_assert(SaturdayTop3Rate(0) == Field{5, 6} && OtherDayTop3Rate(0) == Field{11, 6});
// The two pairs out of numeric order: 5 + 12 × 4 = 53 and 5 + 12 × 5 = 65.
static_assert(SaturdayTop3Rate(4).offset == 53 && SaturdayTop3Rate(5).offset == 65);
static_assert(OtherDayTop3Rate(9) == Field{119, 6} && kRecordEnd == Field{125, 2});

}  // namespace kvl::formats::jockey_course_day
