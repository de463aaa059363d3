// The main form's state that lives from one step to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/female_line.h"

namespace kvl::conversion {

struct FormStorage {
  // The record count of the file the last step had in hand.
  std::int32_t RecordCount = 0;
  // Left by "UM(競走馬)": horse id and status of deduplicated record i at
  // row i - 1, one row for every record.
  std::vector<std::array<std::string, 2>> HorseStatusTable;
  // Left by "HN（繁殖）": the female line of every mare with a known dam.
  formats::FemaleLines FemaleLineTable;
};

}  // namespace kvl::conversion
