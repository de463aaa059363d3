// A table of members' codes on horses of a few runs, each evaluated on the
// horse's last run.
#pragma once

#include <string>
#include <vector>

#include "fixture.h"

namespace kvl::alternatives::testing {

struct OnLastCase {
  const char* what;
  const char* member;
  std::vector<RunRecord> runs;
  Code code;
};

class CaseTest : public AlternativesTest {
 protected:
  void Check(const std::vector<OnLastCase>& cases) {
    for (const OnLastCase& c : cases) {
      SCOPED_TRACE(std::string(c.member) + ": " + c.what);
      EXPECT_EQ(OnLast(c.member, c.runs), c.code);
    }
  }
};

}  // namespace kvl::alternatives::testing
