/*
 * Builds Shift-JIS names from small tables of syllables, kanji, suffixes and colours. Each
 * function that takes a seed starts its own Rng from it and picks table entries in a fixed order
 * of draws, so adding, removing or moving a draw changes the names that follow from the same seed.
 * Table text is UTF-8 and goes through Sj on its way into a name, while Latin spellings are plain
 * ASCII and are joined directly. Katakana supplies the invented stems, Pick the table entries.
 */
#include "kvlgen/names.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "kvlgen/rng.h"
#include "platform/sjis.h"

namespace kvlgen {

// The returned reference stays valid for the rest of the run, because a std::map never moves its
// entries and nothing is erased here. The transparent comparator lets find take the string_view
// without building a string for each lookup.
const std::string& Sj(std::string_view utf8) {
  static std::map<std::string, std::string, std::less<>> cache;
  auto it = cache.find(utf8);
  if (it == cache.end()) it = cache.emplace(std::string(utf8), kvl::platform::Sjis(utf8)).first;
  return it->second;
}

namespace {

// One double-byte kana character and its romaji, so a count of syllables is also a count of
// characters.
struct Syllable {
  std::string_view kana;
  std::string_view latin;
};

// Plain and voiced syllables; the long mark and the final n only after the
// first syllable.
constexpr auto kSyllables = std::to_array<Syllable>({
    {"ア", "A"},   {"イ", "I"},   {"ウ", "U"},   {"エ", "E"},   {"オ", "O"},   {"カ", "KA"},  {"キ", "KI"},  {"ク", "KU"},
    {"ケ", "KE"},  {"コ", "KO"},  {"サ", "SA"},  {"シ", "SHI"}, {"ス", "SU"},  {"セ", "SE"},  {"ソ", "SO"},  {"タ", "TA"},
    {"チ", "CHI"}, {"ツ", "TSU"}, {"テ", "TE"},  {"ト", "TO"},  {"ナ", "NA"},  {"ニ", "NI"},  {"ノ", "NO"},  {"ハ", "HA"},
    {"ヒ", "HI"},  {"フ", "FU"},  {"ホ", "HO"},  {"マ", "MA"},  {"ミ", "MI"},  {"ム", "MU"},  {"メ", "ME"},  {"モ", "MO"},
    {"ヤ", "YA"},  {"ユ", "YU"},  {"ヨ", "YO"},  {"ラ", "RA"},  {"リ", "RI"},  {"ル", "RU"},  {"レ", "RE"},  {"ロ", "RO"},
    {"ワ", "WA"},  {"ガ", "GA"},  {"ギ", "GI"},  {"グ", "GU"},  {"ゴ", "GO"},  {"ザ", "ZA"},  {"ジ", "JI"},  {"ズ", "ZU"},
    {"ダ", "DA"},  {"デ", "DE"},  {"ド", "DO"},  {"バ", "BA"},  {"ビ", "BI"},  {"ブ", "BU"},  {"ベ", "BE"},  {"ボ", "BO"},
    {"パ", "PA"},  {"ピ", "PI"},  {"プ", "PU"},  {"ポ", "PO"},  {"ー", ""},    {"ン", "N"},
});
// The two entries taken off are the long mark and the final n, which must therefore stay last in
// kSyllables. With 62 entries this gives 60.
constexpr int kPlainSyllables = static_cast<int>(kSyllables.size()) - 2;

struct Kanji {
  std::string_view kanji;
  std::string_view kana;
  std::string_view latin;
};

constexpr auto kSurnames = std::to_array<Kanji>({
    {"佐藤", "サトウ", "SATO"},       {"鈴木", "スズキ", "SUZUKI"},     {"高橋", "タカハシ", "TAKAHASHI"}, {"田中", "タナカ", "TANAKA"},
    {"伊藤", "イトウ", "ITO"},        {"渡辺", "ワタナベ", "WATANABE"}, {"山本", "ヤマモト", "YAMAMOTO"},  {"中村", "ナカムラ", "NAKAMURA"},
    {"小林", "コバヤシ", "KOBAYASHI"}, {"加藤", "カトウ", "KATO"},       {"吉田", "ヨシダ", "YOSHIDA"},     {"山田", "ヤマダ", "YAMADA"},
    {"佐々木", "ササキ", "SASAKI"},   {"松本", "マツモト", "MATSUMOTO"}, {"井上", "イノウエ", "INOUE"},     {"木村", "キムラ", "KIMURA"},
    {"林", "ハヤシ", "HAYASHI"},      {"清水", "シミズ", "SHIMIZU"},    {"森", "モリ", "MORI"},            {"池田", "イケダ", "IKEDA"},
    {"橋本", "ハシモト", "HASHIMOTO"}, {"石川", "イシカワ", "ISHIKAWA"}, {"前田", "マエダ", "MAEDA"},       {"長谷川", "ハセガワ", "HASEGAWA"},
});

constexpr auto kGivenNames = std::to_array<Kanji>({
    {"一郎", "イチロウ", "ICHIRO"}, {"健", "ケン", "KEN"},         {"翔", "ショウ", "SHO"},       {"大輔", "ダイスケ", "DAISUKE"},
    {"誠", "マコト", "MAKOTO"},     {"豊", "ユタカ", "YUTAKA"},     {"勝", "マサル", "MASARU"},    {"浩", "ヒロシ", "HIROSHI"},
    {"隆", "タカシ", "TAKASHI"},    {"亮", "リョウ", "RYO"},        {"拓也", "タクヤ", "TAKUYA"},  {"和也", "カズヤ", "KAZUYA"},
    {"裕二", "ユウジ", "YUJI"},     {"美穂", "ミホ", "MIHO"},       {"菜七子", "ナナコ", "NANAKO"}, {"修", "オサム", "OSAMU"},
});

constexpr auto kOwnerSuffixes = std::to_array<Kanji>({
    {"レーシング", "レーシング", "RACING"}, {"ホースクラブ", "ホースクラブ", "HORSE CLUB"}, {"ファーム", "ファーム", "FARM"},
    {"サラブレッド", "サラブレッド", "THOROUGHBRED"}, {"ステーブル", "ステーブル", "STABLE"},
});
constexpr auto kCorporateForms = std::to_array<std::string_view>({"（株）", "（有）", "（合）"});

constexpr auto kColours = std::to_array<std::string_view>({"青", "赤", "黄", "緑", "白", "黒", "紫", "桃", "水色", "茶"});
constexpr auto kPatterns = std::to_array<std::string_view>({"一本輪", "二本輪", "星散らし", "縦縞", "山形一文字", "襷", "菱山形", "元袖"});

// The kana column is empty because RaceNamesFor reads only the kanji and Latin ones.
constexpr auto kRaceSuffixes = std::to_array<Kanji>({
    {"ステークス", "", "STAKES"}, {"特別", "", "TOKUBETSU"}, {"賞", "", "SHO"}, {"記念", "", "KINEN"}, {"カップ", "", "CUP"},
});

constexpr auto kSaleOrganisers = std::to_array<std::string_view>({"日本競走馬協会", "日高軽種馬農業協同組合", "ジェイエス", "北海道市場"});
constexpr auto kSaleNames = std::to_array<std::string_view>({"セレクトセール", "サマーセール", "オータムセール", "トレーニングセール"});

// Returns 2 * syllables bytes, since each table entry is one double-byte character. Romaji is
// appended to `latin` without clearing it, and null skips it. The long mark has no romaji, so it
// lengthens the name but not the Latin text.
std::string Katakana(Rng& rng, int syllables, std::string* latin) {
  std::string out;
  for (int i = 0; i < syllables; ++i) {
    const int k = i == 0 ? rng.Below(kPlainSyllables) : rng.Below(static_cast<int>(kSyllables.size()));
    out += Sj(kSyllables[static_cast<std::size_t>(k)].kana);
    if (latin) *latin += kSyllables[static_cast<std::size_t>(k)].latin;
  }
  return out;
}

// The reference points into the static table, so callers may keep it while they go on drawing.
template <typename T, std::size_t N>
const T& Pick(Rng& rng, const std::array<T, N>& table) {
  return table[static_cast<std::size_t>(rng.Below(static_cast<int>(N)))];
}

}  // namespace

HorseNames HorseNameFor(std::uint64_t seed) {
  Rng rng(seed);
  HorseNames n;
  n.name = Katakana(rng, rng.Between(2, 9), &n.latin);
  n.kana = n.name;
  return n;
}

// Only the romaji that Katakana appends is used here; its returned kana are dropped. The quoted
// form has a single invented word after MISS, the other form has two words.
std::string ForeignHorseName(std::uint64_t seed, bool quote) {
  Rng rng(seed);
  std::string latin;
  Katakana(rng, rng.Between(2, 4), &latin);
  if (quote) return "MISS \"" + latin + "\"";
  std::string second;
  Katakana(rng, rng.Between(2, 3), &second);
  return latin + " " + second;
}

PersonNames PersonNameFor(std::uint64_t seed) {
  Rng rng(seed);
  const Kanji& s = Pick(rng, kSurnames);
  const Kanji& g = Pick(rng, kGivenNames);
  PersonNames n;
  n.full = Sj(s.kanji) + Sj("　") + Sj(g.kanji);
  n.kana = Sj(s.kana) + Sj("　") + Sj(g.kana);
  // The short name is the surname and as much of the given name as fits
  // in four characters.
  n.shortName = Sj(s.kanji);
  const std::string given = Sj(g.kanji);
  // Whole two-byte characters are added while the total stays within 8 bytes. A surname of 6 bytes
  // leaves room for one character and one of 4 bytes for two, so 長谷川 with 菜七子 gives 長谷川菜.
  for (std::size_t i = 0; i + 1 < given.size() && n.shortName.size() + 2 <= 8; i += 2) n.shortName += given.substr(i, 2);
  // The Latin form puts the given name first, the reverse of the Japanese one.
  n.latin = std::string(g.latin) + " " + std::string(s.latin);
  return n;
}

OrgNames OwnerNamesFor(std::uint64_t seed) {
  Rng rng(seed);
  OrgNames n;
  // About six owners in ten are companies with an invented stem; the others are people, whose full
  // and plain names are the same because they have no corporate form.
  if (rng.PerMille(600)) {
    std::string latin;
    const std::string stem = Katakana(rng, rng.Between(2, 5), &latin);
    const Kanji& suffix = Pick(rng, kOwnerSuffixes);
    n.name = stem + Sj(suffix.kanji);
    n.full = Sj(Pick(rng, kCorporateForms)) + n.name;
    n.kana = stem + Sj(suffix.kana);
    n.latin = latin + " " + std::string(suffix.latin);
  } else {
    // PersonNameFor starts a generator of its own, so it gets a fresh number as its seed and not
    // the one this generator began with.
    const PersonNames p = PersonNameFor(rng.Next());
    n.name = n.full = p.full;
    n.kana = p.kana;
    n.latin = p.latin;
  }
  return n;
}

OrgNames BreederNamesFor(std::uint64_t seed, LongName style) {
  Rng rng(seed);
  OrgNames n;
  std::string latin;
  switch (style) {
    case LongName::kShort: {
      const std::string stem = Katakana(rng, rng.Between(2, 5), &latin);
      n.name = stem + (rng.PerMille(500) ? Sj("牧場") : Sj("ファーム"));
      n.full = Sj(Pick(rng, kCorporateForms)) + n.name;
      n.kana = stem + Sj("ボクジョウ");
      n.latin = latin + " FARM";
      break;
    }
    case LongName::kSplitAt70: {
      // An odd run of letters puts every double-byte character's first byte
      // at an odd offset: byte 69, the last one a 70-byte cut keeps, is the
      // first half of a character. One letter ends the 72 bytes.
      const int letters = 1 + 2 * rng.Below(3);
      std::string head;
      for (int i = 0; i < letters; ++i) head += static_cast<char>('A' + rng.Below(26));
      // The letters, the pairs and the closing digit always come to 72 bytes: 1 letter takes 35
      // pairs, 3 take 34 and 5 take 33, as in 3 + 68 + 1.
      const int pairs = (71 - letters) / 2;
      n.name = head + Katakana(rng, pairs, &latin) + "1";
      n.full = n.name;
      // The kana repeat the letters but draw new syllables, so they differ from the name while the
      // character boundaries fall at the same offsets.
      n.kana = head + Katakana(rng, pairs, nullptr) + "2";
      n.latin = head + " " + latin;
      break;
    }
    case LongName::kWhole72: {
      // 36 double-byte characters make 72 bytes, and a cut at 70 leaves 35 whole ones.
      n.name = Katakana(rng, 36, &latin);
      n.full = n.name;
      n.kana = Katakana(rng, 36, nullptr);
      n.latin = latin;
      break;
    }
  }
  return n;
}

// Each colour is drawn on its own, so the same one can come up twice. Half of the results add a
// sleeve part with its own colour and pattern.
std::string RacingColoursFor(std::uint64_t seed) {
  Rng rng(seed);
  std::string c = Sj(Pick(rng, kColours)) + Sj("，") + Sj(Pick(rng, kColours)) + Sj(Pick(rng, kPatterns));
  if (rng.PerMille(500)) c += Sj("，袖") + Sj(Pick(rng, kColours)) + Sj(Pick(rng, kPatterns));
  return c;
}

RaceNames RaceNamesFor(std::uint64_t seed, std::string_view courseName) {
  Rng rng(seed);
  RaceNames n;
  std::string latin;
  // About four races in ten are named after the course. Those leave `latin` empty, which the Latin
  // name below replaces with RACE.
  const std::string stem = rng.PerMille(400) ? Sj(courseName) : Katakana(rng, rng.Between(2, 5), &latin);
  const Kanji& suffix = Pick(rng, kRaceSuffixes);
  n.name = stem + Sj(suffix.kanji);
  n.latin = (latin.empty() ? std::string("RACE") : latin) + " " + std::string(suffix.latin);
  if (rng.PerMille(300)) n.subtitle = Sj("農林水産省賞典");
  // The limits are bytes: 20, 12 and 6 hold 10, 6 and 3 double-byte characters. Clearing the
  // lowest bit makes each cut even, so no character is split as long as the course name too is all
  // double-byte.
  n.shortLong = n.name.substr(0, std::min<std::size_t>(n.name.size(), 20) & ~std::size_t{1});
  n.shortMedium = n.name.substr(0, std::min<std::size_t>(n.name.size(), 12) & ~std::size_t{1});
  n.shortShort = n.name.substr(0, std::min<std::size_t>(n.name.size(), 6) & ~std::size_t{1});
  return n;
}

// Sale numbers wrap around the table of four, so sale 5 has the organiser of sale 1. SaleNameFor
// wraps the same way, which keeps an organiser paired with one sale name.
std::string SaleOrganiserFor(int sale) { return Sj(kSaleOrganisers[static_cast<std::size_t>(sale) % kSaleOrganisers.size()]); }

std::string SaleNameFor(int sale, int year, int age) {
  std::string n = Sj(kSaleNames[static_cast<std::size_t>(sale) % kSaleNames.size()]) + std::to_string(year);
  // Age 0 is marked as a foal sale; every other age gets the yearling mark.
  n += age == 0 ? Sj("（当歳）") : Sj("（1歳）");
  return n;
}

}  // namespace kvlgen
