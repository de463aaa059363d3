// Every file and folder of the data folder, named once. The steps spell some
// folders with a doubled separator; that spelling is part of what their
// messages show, so it has a name of its own beside the plain one.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kvl::formats::files {

inline constexpr std::string_view kDataFolder = "C:\\KVLQM7DPROJECT\\";
// Held by every step of either program: one writer per data folder.
inline constexpr std::string_view kDataLock = "C:\\KVLQM7DPROJECT\\.kvl.lock";
// The steps that began writing the data folder and have not ended, one line
// "<program> <word>" each (formats/step_record.h); replaced whole through
// the temporary file beside it.
inline constexpr std::string_view kStepRecord = "C:\\KVLQM7DPROJECT\\.kvl.steps";
inline constexpr std::string_view kStepRecordNew = "C:\\KVLQM7DPROJECT\\.kvl.steps.new";

// The raw record files the download writes, one per stored kind, and the
// market-transaction lines.
inline constexpr std::string_view kRaRaw = "C:\\KVLQM7DPROJECT\\RA20200101.dat";
inline constexpr std::string_view kSeRaw = "C:\\KVLQM7DPROJECT\\SE20200101.dat";
inline constexpr std::string_view kUmRaw = "C:\\KVLQM7DPROJECT\\UM20200101.dat";
inline constexpr std::string_view kHnRaw = "C:\\KVLQM7DPROJECT\\HN20200101.dat";
inline constexpr std::string_view kKsRaw = "C:\\KVLQM7DPROJECT\\KS20200101.dat";
inline constexpr std::string_view kSkRaw = "C:\\KVLQM7DPROJECT\\SK20200101.dat";
inline constexpr std::string_view kChRaw = "C:\\KVLQM7DPROJECT\\CH20200101.dat";
inline constexpr std::string_view kBrRaw = "C:\\KVLQM7DPROJECT\\BR20200101.dat";
inline constexpr std::string_view kBnRaw = "C:\\KVLQM7DPROJECT\\BN20200101.dat";
inline constexpr std::string_view kHsRaw = "C:\\KVLQM7DPROJECT\\HS20200101.dat";
// In the stored kinds' slot order (slot k at k - 1).
inline constexpr std::array<std::string_view, 9> kRawFiles = {kRaRaw, kSeRaw, kUmRaw, kHnRaw, kKsRaw,
                                                              kSkRaw, kChRaw, kBrRaw, kBnRaw};

// The deduplicated record files.
inline constexpr std::string_view kRaNew = "C:\\KVLQM7DPROJECT\\RA20200101NEW.dat";
inline constexpr std::string_view kSeNew = "C:\\KVLQM7DPROJECT\\SE20200101NEW.dat";
inline constexpr std::string_view kUmNew = "C:\\KVLQM7DPROJECT\\UM20200101NEW.dat";
inline constexpr std::string_view kHnNew = "C:\\KVLQM7DPROJECT\\HN20200101NEW.dat";
inline constexpr std::string_view kKsNew = "C:\\KVLQM7DPROJECT\\KS20200101NEW.dat";
inline constexpr std::string_view kSkNew = "C:\\KVLQM7DPROJECT\\SK20200101NEW.dat";
inline constexpr std::string_view kChNew = "C:\\KVLQM7DPROJECT\\CH20200101NEW.dat";
inline constexpr std::string_view kBrNew = "C:\\KVLQM7DPROJECT\\BR20200101NEW.dat";
inline constexpr std::string_view kBnNew = "C:\\KVLQM7DPROJECT\\BN20200101NEW.dat";

// Identifier lists and the status list.
inline constexpr std::string_view kHorseList = "C:\\KVLQM7DPROJECT\\KETTONUM20200101.dat";
inline constexpr std::string_view kActiveHorseList = "C:\\KVLQM7DPROJECT\\KETTONUM20200101Q.dat";
inline constexpr std::string_view kHorseStatusList = "C:\\KVLQM7DPROJECT\\KETTOMASSHO.dat";
inline constexpr std::string_view kJockeyList = "C:\\KVLQM7DPROJECT\\KISHUNUM20200101.dat";
// The sire step's dams; the dam's-dam step writes its dams' dams under the
// same name.
inline constexpr std::string_view kDamList = "C:\\KVLQM7DPROJECT\\HAHAHANNUM20200101.dat";
inline constexpr std::string_view kSireList = "C:\\KVLQM7DPROJECT\\TITIHANNUM20200101.dat";

inline constexpr std::string_view kFemaleLineFile = "C:\\KVLQM7DPROJECT\\FL20200101.dat";
inline constexpr std::string_view kStandardTimeSample = "C:\\KVLQM7DPROJECT\\KIJUNTIME.dat";

// The statistics of people.
inline constexpr std::string_view kJockeyStats = "C:\\KVLQM7DPROJECT\\KISHUSEISEI.dat";
inline constexpr std::string_view kTrainerStats = "C:\\KVLQM7DPROJECT\\CHOKYOSEISEI.dat";
inline constexpr std::string_view kBreederStats = "C:\\KVLQM7DPROJECT\\BREEDERSEISEI.dat";
inline constexpr std::string_view kOwnerStats = "C:\\KVLQM7DPROJECT\\BANUSISEISEI.dat";

// The inputs prepared outside the system, which "計算" joins.
inline constexpr std::string_view kHorseInput = "C:\\KVLQM7DPROJECT\\UMOPTION1NNEW.dat";
inline constexpr std::string_view kBreedingInput = "C:\\KVLQM7DPROJECT\\HNOPTION1NNEW.dat";
inline constexpr std::string_view kJockeyInput = "C:\\KVLQM7DPROJECT\\KSOPTION1NNEW.dat";
inline constexpr std::string_view kRaceInput = "C:\\KVLQM7DPROJECT\\RAOPTION1NNEW.dat";
inline constexpr std::string_view kMarketInput = "C:\\KVLQM7DPROJECT\\HSOPTION1NLONG.dat";

// "OPTION1N\": the summaries and the statistics records read by position.
inline constexpr std::string_view kOptionFolder = "C:\\KVLQM7DPROJECT\\OPTION1N\\";
inline constexpr std::string_view kHorseSummaries = "C:\\KVLQM7DPROJECT\\OPTION1N\\KYOSOBA.dat";
inline constexpr std::string_view kActiveHorseSummaries = "C:\\KVLQM7DPROJECT\\OPTION1N\\KYOSOBAA.dat";
inline constexpr std::string_view kJockeyCourseDayFile = "C:\\KVLQM7DPROJECT\\OPTION1N\\DONICHI.dat";
inline constexpr std::string_view kSireStats = "C:\\KVLQM7DPROJECT\\OPTION1N\\STALLION.dat";
inline constexpr std::string_view kDamDamStats = "C:\\KVLQM7DPROJECT\\OPTION1N\\HAHAUMA.dat";

// Folders of per-identifier files: folder, identifier, ".dat" (or "EX.dat").
inline constexpr std::string_view kHorseBlockFolder = "C:\\KVLQM7DPROJECT\\KYOSOBA\\";
inline constexpr std::string_view kHorseTotalsFolder = "C:\\KVLQM7DPROJECT\\KYOSOBAN\\";
inline constexpr std::string_view kSireBlockFolder = "C:\\KVLQM7DPROJECT\\SHUBOBA\\";
inline constexpr std::string_view kSireTotalsFolder = "C:\\KVLQM7DPROJECT\\SHUBOBAN\\";
inline constexpr std::string_view kDamDamBlockFolder = "C:\\KVLQM7DPROJECT\\HAHA\\";
inline constexpr std::string_view kDamDamTotalsFolder = "C:\\KVLQM7DPROJECT\\HAHAN\\";
inline constexpr std::string_view kDamFolder = "C:\\KVLQM7DPROJECT\\HAHAHAN\\";
inline constexpr std::string_view kHorseEntryFolder = "C:\\KVLQM7DPROJECT\\UMAGOTOSETUP\\";
inline constexpr std::string_view kHorseEntryFolderDoubled = "C:\\KVLQM7DPROJECT\\\\UMAGOTOSETUP\\";
inline constexpr std::string_view kJockeyRideFolder = "C:\\KVLQM7DPROJECT\\KISHUGOTOSETUP\\";
inline constexpr std::string_view kJockeyRideFolderDoubled = "C:\\KVLQM7DPROJECT\\\\KISHUGOTOSETUP\\";
inline constexpr std::string_view kJockeyCountsFolder = "C:\\KVLQM7DPROJECT\\KISHUFUKUSHO\\";
inline constexpr std::string_view kJockeyCountsFolderDoubled = "C:\\KVLQM7DPROJECT\\\\KISHUFUKUSHO\\";
inline constexpr std::string_view kExFolder = "C:\\KVLQM7DPROJECT\\UMAGOTOEXSETUP\\";
inline constexpr std::string_view kExFolderDoubled = "C:\\KVLQM7DPROJECT\\\\UMAGOTOEXSETUP\\";

// The file of one identifier in a folder above: "<id>.dat".
inline std::string IdFileName(std::string_view id) { return std::string(id) + ".dat"; }
// A horse's expanded file in kExFolder: "<horse id>EX.dat".
inline std::string ExFileName(std::string_view horseId) { return std::string(horseId) + "EX.dat"; }

// The six category files of a surface: the category list, the count list,
// the totals, and one file per target speed (the model's weights, or the
// categorisation's regression input).
struct CategoryFileSet {
  std::string_view categories, counts, totals, agari, pace, soha;
};

// The category form's files of one surface.
struct SurfaceFiles {
  // "抽出" names its list after the surface and the typed start month:
  // prefix & month & "N.dat" in the data folder.
  std::string_view listPrefix;
  // The list the factor set-up reads: that of the start month 201401.
  std::string_view list;
  // The factor record file the set-up writes and the categorisation reads.
  std::string_view factorFile;
  // The model prepared outside, in "OPTION1N", which the form loads.
  CategoryFileSet model;
  // What the categorisation writes, in the data folder.
  CategoryFileSet categorised;

  std::string ListName(std::string_view month) const {
    return std::string(listPrefix) + std::string(month) + "N.dat";
  }
};

// In the order turf, dirt, jumps (formats::Surface).
inline constexpr std::array<SurfaceFiles, 3> kSurfaceFiles = {{
    {.listPrefix = "SIBA",
     .list = "C:\\KVLQM7DPROJECT\\SIBA201401N.dat",
     .factorFile = "C:\\KVLQM7DPROJECT\\SIBAITEM201401N2018.dat",
     .model = {.categories = "C:\\KVLQM7DPROJECT\\OPTION1N\\SibaItemCategory201401N2018.dat",
               .counts = "C:\\KVLQM7DPROJECT\\OPTION1N\\SibaItemCategoryCount201401N2018.dat",
               .totals = "C:\\KVLQM7DPROJECT\\OPTION1N\\QA1SibaTotalData201401N2018.dat",
               .agari = "C:\\KVLQM7DPROJECT\\OPTION1N\\QA1SibaAgariWeightData201401N2018.dat",
               .pace = "C:\\KVLQM7DPROJECT\\OPTION1N\\QA1SibaPaceWeightData201401N2018.dat",
               .soha = "C:\\KVLQM7DPROJECT\\OPTION1N\\QA1SibaSohaWeightData201401N2018.dat"},
     .categorised = {.categories = "C:\\KVLQM7DPROJECT\\SibaItemCategory201401N2018.dat",
                     .counts = "C:\\KVLQM7DPROJECT\\SibaItemCategoryCount201401N2018.dat",
                     .totals = "C:\\KVLQM7DPROJECT\\QA1SibaTotalData201401N2018.dat",
                     .agari = "C:\\KVLQM7DPROJECT\\QA1SibaAgariData201401N2018.dat",
                     .pace = "C:\\KVLQM7DPROJECT\\QA1SibaPaceData201401N2018.dat",
                     .soha = "C:\\KVLQM7DPROJECT\\QA1SibaSohaData201401N2018.dat"}},
    {.listPrefix = "DIRT",
     .list = "C:\\KVLQM7DPROJECT\\DIRT201401N.dat",
     .factorFile = "C:\\KVLQM7DPROJECT\\DIRTITEM201401N2018.dat",
     .model = {.categories = "C:\\KVLQM7DPROJECT\\OPTION1N\\DirtItemCategory201401N2018.dat",
               .counts = "C:\\KVLQM7DPROJECT\\OPTION1N\\DirtItemCategoryCount201401N2018.dat",
               .totals = "C:\\KVLQM7DPROJECT\\OPTION1N\\QA1DirtTotalData201401N2018.dat",
               .agari = "C:\\KVLQM7DPROJECT\\OPTION1N\\QA1DirtAgariWeightData201401N2018.dat",
               .pace = "C:\\KVLQM7DPROJECT\\OPTION1N\\QA1DirtPaceWeightData201401N2018.dat",
               .soha = "C:\\KVLQM7DPROJECT\\OPTION1N\\QA1DirtSohaWeightData201401N2018.dat"},
     .categorised = {.categories = "C:\\KVLQM7DPROJECT\\DirtItemCategory201401N2018.dat",
                     .counts = "C:\\KVLQM7DPROJECT\\DirtItemCategoryCount201401N2018.dat",
                     .totals = "C:\\KVLQM7DPROJECT\\QA1DirtTotalData201401N2018.dat",
                     .agari = "C:\\KVLQM7DPROJECT\\QA1DirtAgariData201401N2018.dat",
                     .pace = "C:\\KVLQM7DPROJECT\\QA1DirtPaceData201401N2018.dat",
                     .soha = "C:\\KVLQM7DPROJECT\\QA1DirtSohaData201401N2018.dat"}},
    {.listPrefix = "SHOG",
     .list = "C:\\KVLQM7DPROJECT\\SHOG201401N.dat",
     .factorFile = "C:\\KVLQM7DPROJECT\\SHOGITEM201401N2018.dat",
     .model = {.categories = "C:\\KVLQM7DPROJECT\\OPTION1N\\ShogItemCategory201401N2018.dat",
               .counts = "C:\\KVLQM7DPROJECT\\OPTION1N\\ShogItemCategoryCount201401N2018.dat",
               .totals = "C:\\KVLQM7DPROJECT\\OPTION1N\\QA1ShogTotalData201401N2018.dat",
               .agari = "C:\\KVLQM7DPROJECT\\OPTION1N\\QA1ShogAgariWeightData201401N2018.dat",
               .pace = "C:\\KVLQM7DPROJECT\\OPTION1N\\QA1ShogPaceWeightData201401N2018.dat",
               .soha = "C:\\KVLQM7DPROJECT\\OPTION1N\\QA1ShogSohaWeightData201401N2018.dat"},
     .categorised = {.categories = "C:\\KVLQM7DPROJECT\\ShogItemCategory201401N2018.dat",
                     .counts = "C:\\KVLQM7DPROJECT\\ShogItemCategoryCount201401N2018.dat",
                     .totals = "C:\\KVLQM7DPROJECT\\QA1ShogTotalData201401N2018.dat",
                     .agari = "C:\\KVLQM7DPROJECT\\QA1ShogAgariData201401N2018.dat",
                     .pace = "C:\\KVLQM7DPROJECT\\QA1ShogPaceData201401N2018.dat",
                     .soha = "C:\\KVLQM7DPROJECT\\QA1ShogSohaData201401N2018.dat"}},
}};
// The jumps categorisation's second reading spells its factor file so.
inline constexpr std::string_view kJumpFactorFileSecondSpelling = "C:\\KVLQM7DPROJECT\\ShogITEM201401N2018.dat";
// True for a name a surface's ListName makes with a month of six digits, in
// any letter case.
constexpr bool IsSurfaceListName(std::string_view name) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  auto same = [&](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (lower(a[i]) != lower(b[i])) return false;
    return true;
  };
  for (const SurfaceFiles& f : kSurfaceFiles) {
    const std::string_view prefix = f.listPrefix;
    if (name.size() != prefix.size() + 6 + 5 || !same(name.substr(0, prefix.size()), prefix)) continue;
    const std::string_view month = name.substr(prefix.size(), 6);
    bool digits = true;
    for (char c : month) digits = digits && c >= '0' && c <= '9';
    if (digits && same(name.substr(prefix.size() + 6), "N.dat")) return true;
  }
  return false;
}

namespace detail {
constexpr bool InDataFolder(std::string_view path) { return path.starts_with(kDataFolder); }
constexpr bool RawFilesNamedByKind() {
  constexpr std::string_view kinds[] = {"RA", "SE", "UM", "HN", "KS", "SK", "CH", "BR", "BN"};
  for (std::size_t k = 0; k < kRawFiles.size(); ++k) {
    const std::string_view name = kRawFiles[k].substr(kDataFolder.size());
    if (!InDataFolder(kRawFiles[k]) || name.substr(0, 2) != kinds[k] || name.substr(2) != "20200101.dat") return false;
  }
  return true;
}
// Each surface's list of 201401 is the one "抽出" names for that month.
constexpr bool SurfaceListsNamedByPrefix() {
  for (const SurfaceFiles& f : kSurfaceFiles) {
    const std::string_view name = f.list.substr(kDataFolder.size());
    if (!InDataFolder(f.list) || !name.starts_with(f.listPrefix) || name.substr(f.listPrefix.size()) != "201401N.dat")
      return false;
  }
  return true;
}
}  // namespace detail
static_assert(detail::RawFilesNamedByKind());
static_assert(detail::SurfaceListsNamedByPrefix());
static_assert(IsSurfaceListName(kSurfaceFiles[0].list.substr(kDataFolder.size())) &&
              IsSurfaceListName(kSurfaceFiles[1].list.substr(kDataFolder.size())) &&
              IsSurfaceListName(kSurfaceFiles[2].list.substr(kDataFolder.size())));
static_assert(detail::InDataFolder(kExFolderDoubled) && detail::InDataFolder(kHorseEntryFolderDoubled));

}  // namespace kvl::formats::files
