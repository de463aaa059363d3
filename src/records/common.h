// The groups every stored record shares: RecordId, YmdDate, RaceId,
// PlacingCounts of 3- and 6-digit counts.
#pragma once

#include <array>

#include "records/layout.h"

namespace kvl::records {

// Defines small row tables that the record layouts embed through Group. Group keeps only a span of
// a table, so the tables must have static storage, and a changed width here moves the later fields
// of each layout that embeds it.
inline constexpr auto kYmdDate = std::to_array<Row>({
    Leaf("Year", 4),
    Leaf("Month", 2),
    Leaf("Day", 2),
});

// Totals 2 + 1 + 8 = 11 bytes, so the next row of a layout that opens with it starts at offset 11.
inline constexpr auto kRecordId = std::to_array<Row>({
    Leaf("RecordKind", 2),
    Leaf("DataKind", 1),
    Group("MadeDate", 1, kYmdDate),
});

inline constexpr auto kRaceId = std::to_array<Row>({
    Leaf("RaceYear", 4),
    Leaf("RaceMonthDay", 4),
    Leaf("RacecourseCode", 2),
    Leaf("MeetingNumber", 2),
    Leaf("DayNumber", 2),
    Leaf("RaceNumber", 2),
});

inline constexpr auto kPlacingCounts3 = std::to_array<Row>({
    Leaf("Firsts", 3),
    Leaf("Seconds", 3),
    Leaf("Thirds", 3),
    Leaf("Fourths", 3),
    Leaf("Fifths", 3),
    Leaf("Unplaced", 3),
});

// Same six members as kPlacingCounts3, but 36 bytes instead of 18.
inline constexpr auto kPlacingCounts6 = std::to_array<Row>({
    Leaf("Firsts", 6),
    Leaf("Seconds", 6),
    Leaf("Thirds", 6),
    Leaf("Fourths", 6),
    Leaf("Fifths", 6),
    Leaf("Unplaced", 6),
});

inline constexpr int kRecordIdLength = StoredLength(kRecordId);
inline constexpr int kRaceIdLength = StoredLength(kRaceId);
static_assert(kRecordIdLength == 11 && kRaceIdLength == 16);

}  // namespace kvl::records
