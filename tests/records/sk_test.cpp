/*
 * Checks how an SK record is shortened between delivery and storage. Each row handed to
 * ExpectStored gives a field, its offset as delivered, its offset as stored, its text and, where
 * the stored text differs, that text too.
 */
#include "records/sk.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "record_maker.h"

namespace kvl::records {
namespace {

using testing::ExpectStored;

// Birthplace moves from 46 to 44 because the breeder code before it is stored two bytes shorter;
// the fields ahead of that code keep their offsets.
TEST(SkRecord, FieldsStoredByteExact) {
  ExpectStored(sk::kLayout, {
                                {"RecordKind", 0, 0, "SK"},
                                {"DataKind", 2, 2, "2"},
                                {"MadeDate", 3, 3, "20230105"},
                                {"HorseId", 11, 11, "2020106123"},
                                {"BirthDate", 21, 21, "20200315"},
                                {"SexCode", 29, 29, "2"},
                                {"BreedCode", 30, 30, "1"},
                                {"CoatColorCode", 31, 31, "01"},
                                {"ImportKind", 33, 33, "0"},
                                {"ImportYear", 34, 34, "0000"},
                                {"Birthplace", 46, 44, platform::Sjis("新ひだか町")},
                            });
}

// Number 1 is the dam's, number 5 the dam's dam's.
TEST(SkRecord, BreederCodeAndPedigreeNumbersNarrowed) {
  // Number n is delivered at 66 + 10n and stored at 64 + 8n, so number 5 goes from 116 to 104. A
  // number loses its fourth and fifth characters, the breeder code its last two.
  ExpectStored(sk::kLayout, {
                                {"ImportYear", 34, 34, "2019"},
                                {"BreederCode", 38, 38, "ABCDEFGH", "ABCDEF"},
                                {"Birthplace", 46, 44, "URAKAWA"},
                                {"PedigreeNumbers 0", 66, 64, "ABCDEFGHIJ", "ABCFGHIJ"},
                                {"PedigreeNumbers 1", 76, 72, "KLMNOPQRST", "KLMPQRST"},
                                {"PedigreeNumbers 5", 116, 104, "1234567890", "12367890"},
                                {"PedigreeNumbers 13", 196, 168, "UVWXYZ0123", "UVWZ0123"},
                            });
}

}  // namespace
}  // namespace kvl::records
