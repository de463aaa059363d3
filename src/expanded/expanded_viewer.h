// The click in List1: the selected horse's expanded file for EXPFG, one
// column per record, the last record first, under 128 labelled rows. A file
// that cannot be opened or read leaves the grid as it was and says why in a
// message box.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expanded/expanded_state.h"
#include "formats/ex_record.h"
#include "prep/step.h"

namespace kvl::expanded {

namespace ex = formats::ex;

namespace viewer {

// A piece of a cell: a field of the record, or a literal text.
struct Piece {
  // A width above zero makes this a field piece, and the text is then ignored.
  records::Field field;
  // Only a view, so it must refer to text that lives as long as the table, such as a string
  // literal.
  std::string_view text;
};

// One labelled line of the grid. Its index in kRows fixes its place: entry 0 is shown in grid row
// 1, below the headings.
struct ViewRow {
  std::string_view label;  // UTF-8; the grid gets its Shift-JIS bytes
  // Pieces are joined from left to right. Places not filled in have zero width and empty text, so
  // they add nothing to the cell. Eight is the limit for a row, and the lap-time row uses all of
  // them.
  std::array<Piece, 8> pieces;
};

// Makes a piece that copies a field's bytes from the record.
constexpr Piece F(records::Field f) { return Piece{f, {}}; }
// Makes a literal piece. Its default field has zero width, which is how Cell tells it from a field
// and why the byte check below passes over it. The literals used here are ASCII and go into the
// cell unconverted, unlike the labels.
constexpr Piece S(std::string_view text) { return Piece{{}, text}; }

// The layout of the whole grid, top to bottom. Fields in one row run together unless a literal
// stands between them: blocks 3 and 5 share cells without a gap, while arrival order and time
// difference are parted by a space. The lap row puts a dash after each lap, the last included, so
// laps 125, 110, 118 and 120 show as "125-110-118-120-". A field added, dropped or moved to a
// hidden range must keep EveryByteShownOnce true.
inline constexpr std::array<ViewRow, 128> kRows = {{
    {"レコードスペック", {F(ex::kRecordKind)}},
    {"データ区分", {F(ex::kDataKind)}},
    {"作成年月日", {F(ex::kMadeDate)}},
    {"レース年月日", {F(ex::kRaceYear), F(ex::kRaceMonthDay)}},
    {"レース開催場所回日R", {F(ex::kRacecourseCode), F(ex::kMeetingNumber), F(ex::kDayNumber), F(ex::kRaceNumber)}},
    {"枠馬番血統番号", {F(ex::kBracketNumber), F(ex::kHorseNumber), F(ex::kHorseId)}},
    {"馬名", {F(ex::kHorseName)}},
    {"生年月日", {F(ex::kBirthDate)}},
    {"馬招待地区", {F(ex::kInvitedRegion)}},
    {"生産者コード", {F(ex::kBreederCode)}},
    {"生産地", {F(ex::kBirthplace)}},
    {"父馬繁殖番号", {F(ex::BlockBreedingNumber(0))}},
    {"父馬生年", {F(ex::BlockBirthYear(0))}},
    {"父馬生産地", {F(ex::BlockBirthplace(0))}},
    {"母馬繁殖番号", {F(ex::BlockBreedingNumber(1))}},
    {"母馬生年", {F(ex::BlockBirthYear(1))}},
    {"母馬生産地", {F(ex::BlockBirthplace(1))}},
    {"母父馬繁殖番号+父父", {F(ex::BlockBreedingNumber(3)), F(ex::BlockBreedingNumber(5))}},
    {"母父馬生年+父父", {F(ex::BlockBirthYear(3)), F(ex::BlockBirthYear(5))}},
    {"母父馬生産地+父父", {F(ex::BlockBirthplace(3)), F(ex::BlockBirthplace(5))}},
    {"馬記号", {F(ex::kHorseSymbolCode)}},
    {"馬性別", {F(ex::kSexCode)}},
    {"馬品種", {F(ex::kBreedCode)}},
    {"馬毛色", {F(ex::kCoatColorCode)}},
    {"東西所属", {F(ex::kEastWestCode)}},
    {"調教師コード", {F(ex::kTrainerCode)}},
    {"馬主コード", {F(ex::kOwnerCode)}},
    {"服色表示", {F(ex::kRacingColours)}},
    {"負担重量", {F(ex::kWeightCarried)}},
    {"変更前負担重量", {F(ex::kWeightCarriedBefore)}},
    {"ブリンカー使用区分", {F(ex::kBlinkerCode)}},
    {"予備", {F(ex::kReservedAfterBlinker), S(" "), F(ex::kWeekdayCode)}},
    {"騎手コード", {F(ex::kJockeyCode)}},
    {"騎手略称", {F(ex::kJockeyShortName)}},
    {"騎手生年月日", {F(ex::kJockeyBirthDate)}},
    {"騎手性別", {F(ex::kJockeySexCode)}},
    {"騎乗資格区分", {F(ex::kRidingQualificationCode)}},
    {"騎手招待地区", {F(ex::kJockeyInvitedRegion)}},
    {"変更前騎手コード", {F(ex::kJockeyCodeBefore)}},
    {"変更前騎手略称", {F(ex::kJockeyShortNameBefore)}},
    {"見習い区分", {F(ex::kApprenticeCode)}},
    {"変更前見習い区分", {F(ex::kApprenticeCodeBefore)}},
    {"馬体重", {F(ex::kBodyWeight)}},
    {"前走増減符号", {F(ex::kBodyWeightChangeSign)}},
    {"前走増減差", {F(ex::kBodyWeightChange)}},
    {"異常区分", {F(ex::kAbnormalityCode)}},
    {"入線順位", {F(ex::kArrivalOrder), S(" "), F(ex::kTimeDifference)}},
    {"確定順位", {F(ex::kFinalOrder)}},
    {"同着区分", {F(ex::kDeadHeatCode)}},
    {"同着頭数", {F(ex::kDeadHeatCount)}},
    {"走破タイム", {F(ex::kFinishTime)}},
    {"着差コード", {F(ex::kMarginCode)}},
    {"着差コード+", {F(ex::kMarginCodePlus)}},
    {"着差コード++", {F(ex::kMarginCodePlusPlus)}},
    {"第1コーナー順位", {F(ex::kCorner1Order)}},
    {"第2コーナー順位", {F(ex::kCorner2Order)}},
    {"第3コーナー順位", {F(ex::kCorner3Order)}},
    {"第4コーナー順位", {F(ex::kCorner4Order)}},
    {"単勝オッズ", {F(ex::kWinOdds)}},
    {"単勝人気", {F(ex::kWinPopularity)}},
    {"本賞金", {F(ex::kWonPrizeMoney)}},
    {"付加賞金", {F(ex::kWonAddedMoney)}},
    {"予備", {F(ex::kReservedAfterAddedMoney1)}},
    {"予備", {F(ex::kReservedAfterAddedMoney2)}},
    {"後半4Fタイム", {F(ex::kHorseLast4FurlongTime)}},
    {"後半3Fタイム", {F(ex::kHorseLast3FurlongTime)}},
    {"レースグレイド", {F(ex::kGradeCode)}},
    {"変更前レースグレイド", {F(ex::kGradeCodeBefore)}},
    {"競走条件種別", {F(ex::kRaceTypeCode)}},
    {"競走条件記号", {F(ex::kRaceSymbolCode)}},
    {"競走重量種別", {F(ex::kWeightRuleCode)}},
    {"競走2歳条件", {F(ex::AgeConditionCode(0))}},
    {"競走3歳条件", {F(ex::AgeConditionCode(1))}},
    {"競走4歳条件", {F(ex::AgeConditionCode(2))}},
    {"競走5歳以上条件", {F(ex::AgeConditionCode(3))}},
    {"競走最若年条件", {F(ex::AgeConditionCode(4))}},
    {"距離(m)", {F(ex::kDistance)}},
    {"変更前距離(m)", {F(ex::kDistanceBefore)}},
    {"トラックコード", {F(ex::kTrackCode)}},
    {"変更前トラックコード", {F(ex::kTrackCodeBefore)}},
    {"コース区分", {F(ex::kCourseKind)}},
    {"変更前コース区分", {F(ex::kCourseKindBefore)}},
    {"本賞金1着", {F(ex::PrizeMoney(0))}},
    {"本賞金2着", {F(ex::PrizeMoney(1))}},
    {"本賞金3着", {F(ex::PrizeMoney(2))}},
    {"本賞金4着", {F(ex::PrizeMoney(3))}},
    {"本賞金5着", {F(ex::PrizeMoney(4))}},
    {"同着本賞金5着", {F(ex::PrizeMoney(5))}},
    {"同着本賞金5着", {F(ex::PrizeMoney(6))}},
    {"同着変更前1着本賞金", {F(ex::PrizeMoneyBefore(0))}},
    {"同着変更前2着本賞金", {F(ex::PrizeMoneyBefore(1))}},
    {"同着変更前3着本賞金", {F(ex::PrizeMoneyBefore(2))}},
    {"同着変更前4着本賞金", {F(ex::PrizeMoneyBefore(3))}},
    {"同着変更前5着本賞金", {F(ex::PrizeMoneyBefore(4))}},
    {"付加賞金1着", {F(ex::AddedMoney(0))}},
    {"付加賞金2着", {F(ex::AddedMoney(1))}},
    {"付加賞金3着", {F(ex::AddedMoney(2))}},
    {"同着付加賞金3着", {F(ex::AddedMoney(3))}},
    {"同着付加賞金3着", {F(ex::AddedMoney(4))}},
    {"同着変更前1着付加賞金", {F(ex::AddedMoneyBefore(0))}},
    {"同着変更前2着付加賞金", {F(ex::AddedMoneyBefore(1))}},
    {"同着変更前3着付加賞金", {F(ex::AddedMoneyBefore(2))}},
    {"発走時刻", {F(ex::kPostTime)}},
    {"変更前発走時刻", {F(ex::kPostTimeBefore)}},
    {"登録頭数", {F(ex::kRegisteredCount)}},
    {"出走頭数", {F(ex::kStarterCount)}},
    {"入線頭数", {F(ex::kFinisherCount)}},
    {"天候コード", {F(ex::kWeatherCode)}},
    {"芝馬場状態", {F(ex::kTurfGoingCode)}},
    {"ダート馬場状態", {F(ex::kDirtGoingCode)}},
    {"ハロン毎先頭馬タイム",
     {F(ex::LapTime(0)), S("-"), F(ex::LapTime(1)), S("-"), F(ex::LapTime(2)), S("-"), F(ex::LapTime(3)), S("-")}},
    {"障害マイルタイム", {F(ex::kJumpMileTime)}},
    {"前半4Fラップタイム計", {F(ex::kRaceFirst4FurlongTime)}},
    {"前半3Fラップタイム計", {F(ex::kRaceFirst3FurlongTime)}},
    {"後半4Fラップタイム計", {F(ex::kRaceLast4FurlongTime)}},
    {"後半3Fラップタイム計", {F(ex::kRaceLast3FurlongTime)}},
    {"コ周回各馬通貨順位0", {F(ex::CornerPassing(0))}},
    {"コ周回各馬通貨順位1", {F(ex::CornerPassing(1))}},
    {"コ周回各馬通貨順位2", {F(ex::CornerPassing(2))}},
    {"コ周回各馬通貨順位3", {F(ex::CornerPassing(3))}},
    {"第何子", {F(ex::kFoalOrder)}},
    {"市場コード", {F(ex::kSaleCode)}},
    {"市場主催者", {F(ex::kSaleOrganiser)}},
    {"市場名", {F(ex::kSaleName)}},
    {"市場開始日", {F(ex::kSaleStartDate)}},
    {"市場閉鎖日", {F(ex::kSaleEndDate)}},
    {"取引馬齢", {F(ex::kSaleAge)}},
    {"取引価格（円）", {F(ex::kSalePrice)}},
}};

// Every byte is shown in exactly one cell, except those of blocks 2, 4 and
// 6, Spare, laps 5 to 25 and the record end.
constexpr bool EveryByteShownOnce() {
  // One counter per byte of the record. A field at offset 10 with width 3 raises counters 10, 11
  // and 12, since end() is exclusive; literals raise none.
  std::array<int, ex::kLength> shown{};
  for (const ViewRow& row : kRows)
    for (const Piece& p : row.pieces)
      for (int b = p.field.offset; b < p.field.end(); ++b) ++shown[static_cast<std::size_t>(b)];
  // The ranges left out of the grid on purpose. LapTime counts from 0, so LapTime(4) to
  // LapTime(24) are laps 5 to 25. A field of these ranges that gets a row of its own must be taken
  // out here too.
  auto hidden = [](int b) {
    auto in = [b](records::Field f) { return b >= f.offset && b < f.end(); };
    return in(ex::PedigreeBlock(2)) || in(ex::PedigreeBlock(4)) || in(ex::PedigreeBlock(6)) || in(ex::kSpare) ||
           (b >= ex::LapTime(4).offset && b < ex::LapTime(24).end()) || in(ex::kRecordEnd);
  };
  // A hidden byte must have count 0 and any other exactly 1. Two overlapping fields give 2 and a
  // forgotten field gives 0, and both fail.
  for (int b = 0; b < ex::kLength; ++b)
    if (shown[static_cast<std::size_t>(b)] != (hidden(b) ? 0 : 1)) return false;
  return true;
}
// Checked at compile time, so a change to the record layout that kRows does not follow stops the
// build. A field reaching past ex::kLength stops it as well, because the index would leave the
// array during constant evaluation. Labels and row order are not covered: two rows with swapped
// labels still pass.
static_assert(EveryByteShownOnce());

// Width of column 0, which holds the labels.
inline constexpr int kLabelWidth = 2000;
// Width of each record column, from column 1 on.
inline constexpr int kRunWidth = 1500;

}  // namespace viewer

// What the form writes into its grid: the column count, then the cells and
// the column widths in order.
struct GridCell {
  // Both count from 0. Row 0 holds the run headings and column 0 the row labels, so record data
  // starts at row 1, column 1.
  int row, col;
  // Shift-JIS bytes, ready for the grid.
  std::string text;
};
// Complete before it is handed over, so the form changes its grid only after every record has been
// read.
struct GridFill {
  // The number of records plus one for the label column.
  int cols = 0;
  // For n records there are 129 * n + 128 cells, a heading and 128 values per record and then the
  // labels; two records give 386.
  std::vector<GridCell> cells;
  std::vector<std::pair<int, int>> widths;  // column, width
};

// The fill for the list item `item` (a file name of the expanded folder);
// nothing when the file cannot be read.
std::optional<GridFill> ShowExpandedRecords(prep::StepContext& context, const ExpandedState& state,
                                            const std::string& item);

}  // namespace kvl::expanded
