// The fixed-width texts of the statistics records: rates, counts, amounts
// and the running-style code. Their arithmetic is part of the stored format
// (the rate's last digit comes from a single-precision step), and none of
// them fails: every input gives a text.
#pragma once

#include <cstdint>
#include <string>

namespace kvl::prep {

// Six digits of n / d: "000000" when d is 0; otherwise the quotient rounded
// to single precision, times 100000 rounded down, plus 1000000, the last six
// characters: 7 of 10 gives "069999", 1 of 1 "100000".
std::string Rate6(std::int64_t n, std::int64_t d);

// The last six digits of a count with leading zeros, the sum c + 1000000 of
// 32-bit arithmetic shown where it fits and c itself otherwise.
std::string Count6(std::int64_t c);

// The last nine digits of an amount in the same way, with 1000000000.
std::string Amount9(std::int64_t a);

// "1", the smaller of 4 and the whole part of (r3 + r4) / (r1 + r2), "00";
// "0000" when r1 + r2 is 0. Stored left-aligned in a six-character field.
std::string RunningStyleCode(std::int64_t r1, std::int64_t r2, std::int64_t r3, std::int64_t r4);

}  // namespace kvl::prep
