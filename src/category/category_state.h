// What the category form's steps share: the tables its loading fills, the
// factors' context with its record buffers, and the surface last chosen. One
// per form instance, living as long as it; the factors read it as it stands,
// fields a step did not set included.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "category/category_tables.h"
#include "factors/factor_context.h"
#include "factors/model.h"
#include "formats/category_model.h"
#include "platform/drive.h"

namespace kvl::category {

struct CategoryState {
  explicit CategoryState(platform::Drive& drive) : context(drive) {
    context.models = &models;
    context.femaleLines = &FemaleLineTable;
  }
  CategoryState(const CategoryState&) = delete;
  CategoryState& operator=(const CategoryState&) = delete;

  // The horse list as the loading read it: HorseKey(1 .. HorseKeyCount) at
  // 0 .. count - 1. The set-ups read their surface lists into tables of
  // their own and leave it as it is.
  std::vector<std::string> HorseKey;
  // Id and status of each line of the status list; no step reads it.
  std::vector<std::array<std::string, 2>> HorseStatusTable;
  // The female-line blocks of the loading; only the female-line look-up reads it.
  formats::FemaleLineFile FemaleLineTable;

  // The three surfaces' models (empty tables where a file could not be
  // read) and their categories hashed once, when they were loaded.
  formats::ModelTables models;
  std::optional<factors::ModelIndex> modelIndex;

  // The expanded file in hand, ExRec, ExRecNo, ExRecCount, ItemRec (NUL
  // bytes until first filled, never cleared) and the model's variables.
  factors::FactorContext context;

  // "抽出": the surface found selected last (none until one was), and the
  // horses it listed.
  std::optional<formats::Surface> Surface;
  std::vector<std::string> ExtractedKey;

  // The categories of the last categorisation, whichever surface it was.
  CategoryTables categories;
};

}  // namespace kvl::category
