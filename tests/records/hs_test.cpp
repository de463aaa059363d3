/*
 * Checks the cutting of HS records into 21 fields, here without building them again. A helper
 * makes one complete record of 200 bytes, and the tests cut it whole, without its line end, in the
 * middle of a name, and with a double-byte name. The field count must stay 21 however short the
 * line is, so callers can index any field.
 */
#include "records/hs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/sjis.h"
#include "records/cut.h"

namespace kvl::records {
namespace {

// A delivered market-transaction record of 200 bytes, CR LF included.
std::string SaleRecord(const std::string& saleName) {
  std::string r = "HS720230105";                     // RecordId
  r += "2021105432" "1234567890" "2345678901";        // horse, sire, dam
  r += "2021" "000123" + std::string(40, 'O');        // BirthYear, SaleCode, SaleOrganiser
  // The name may take at most 80 bytes, since the padding is an unsigned difference. With 80 the
  // padding is empty.
  r += saleName + std::string(80 - saleName.size(), ' ');
  r += "20220711" "20220712" "1" "0012000000\r\n";  // dates, SaleAge, SalePrice, RecordEnd
  return r;
}

TEST(CutHsRecord, CutsTwentyOneFields) {
  const std::string record = SaleRecord("SELECT SALE");
  ASSERT_EQ(record.size(), 200u);
  FieldList fields;
  CutHsRecord(record, fields);
  ASSERT_EQ(fields.size(), 21u);
  const std::string want[] = {
      "HS",   "7",  "2023", "01", "05", "2021105432", "1234567890", "2345678901", "2021", "000123",
      std::string(40, 'O'), "SELECT SALE" + std::string(69, ' '),
      "2022", "07", "11",   "2022", "07", "12",       "1",          "0012000000", "\r\n",
  };
  // The count asserted above keeps this loop within the 21 expected texts. Both parents' numbers
  // keep all ten digits here.
  for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i], want[i]) << "field " << i;
}

TEST(CutHsRecord, LineReadBackWithoutItsLineEnd) {
  const std::string record = SaleRecord("SELECT SALE");
  FieldList fields;
  // 198 is the full 200 bytes less CR LF, so the price is still whole and only the last field is
  // empty.
  CutHsRecord(std::string_view(record).substr(0, 198), fields);
  ASSERT_EQ(fields.size(), 21u);
  EXPECT_EQ(fields[hs::kSalePriceField], "0012000000");
  EXPECT_EQ(fields[hs::kRecordEndField], "");
}

TEST(CutHsRecord, ShortLineLeavesLaterFieldsEmpty) {
  const std::string record = SaleRecord("SELECT SALE");
  FieldList fields;
  CutHsRecord(std::string_view(record).substr(0, 100), fields);
  ASSERT_EQ(fields.size(), 21u);
  EXPECT_EQ(fields[hs::kSaleCodeField], "000123");
  EXPECT_EQ(fields[hs::kSaleOrganiserField], std::string(40, 'O'));
  // The name starts at byte 91, so a line of 100 bytes leaves it nine characters, and they are not
  // padded with blanks.
  EXPECT_EQ(fields[hs::kSaleNameField], "SELECT SA");
  for (std::size_t i = hs::kSaleNameField + 1; i < fields.size(); ++i) EXPECT_EQ(fields[i], "") << "field " << i;
}

TEST(CutHsRecord, DoubleByteNameFillsItsField) {
  std::string name;
  // Forty characters of two bytes fill the 80 exactly, so the start date's year must follow
  // directly.
  for (int i = 0; i < 40; ++i) name += platform::Sjis("競");
  const std::string record = SaleRecord(name);
  ASSERT_EQ(record.size(), 200u);
  FieldList fields;
  CutHsRecord(record, fields);
  EXPECT_EQ(fields[hs::kSaleNameField], name);
  EXPECT_EQ(fields[hs::kSaleStartDateField], "2022");
}

}  // namespace
}  // namespace kvl::records
