// The delivery folder, and the raw files the download must make of it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "kvlgen/writers.h"

namespace kvlgen {

// What a delivery holds: its files, and its records, each ending in CR LF.
struct DeliveryCounts {
  int files = 0;
  long long records = 0;
  long long bytes = 0;
};

// Writes the delivery into `outDir`; when `expectDir` is not empty, also the
// nine raw record files and "HS20200101.dat" as the set-up download stores
// them. Returns an error message, or an empty text.
std::string WriteDelivery(const Book& book, const std::string& outDir, const std::string& expectDir,
                          DeliveryCounts& counts);

// The inputs prepared outside the system that WriteOutside writes.
inline constexpr std::array<std::string_view, 5> kOutsideFiles = {
    "RAOPTION1NNEW.dat", "UMOPTION1NNEW.dat", "KSOPTION1NNEW.dat", "HNOPTION1NNEW.dat", "HSOPTION1NLONG.dat"};

// Writes the inputs prepared outside the system into `dir`.
std::string WriteOutside(const Book& book, const std::string& dir);
// Writes the category model of the three surfaces into "OPTION1N" of the
// data folder `dir`, created when missing.
std::string WriteModelFiles(const Book& book, const std::string& dir);

// The delivered data kind of a race's results and the creation date of its
// final records.
Version FinalRaceVersion(const World& w, int race);

}  // namespace kvlgen
