// The delivery folder, and the raw files the download must make of it.
#pragma once

#include <string>

#include "kvlgen/writers.h"

namespace kvlgen {

// Writes the delivery into `outDir`; when `expectDir` is not empty, also the
// nine raw record files and "HS20200101.dat" as the set-up download stores
// them. Returns an error message, or an empty text.
std::string WriteDelivery(const Book& book, const std::string& outDir, const std::string& expectDir);

// Writes the inputs prepared outside the system into `dir`.
std::string WriteOutside(const Book& book, const std::string& dir);
// Writes the category model of the three surfaces into "OPTION1N" of the
// data folder `dir`, created when missing.
std::string WriteModelFiles(const Book& book, const std::string& dir);

// The delivered data kind of a race's results and the creation date of its
// final records.
Version FinalRaceVersion(const World& w, int race);

}  // namespace kvlgen
