/*
 * Decides which versions of a record exist, of which kind and from which day, and counts the
 * entries a horse had before a given day. Each plan draws from its own generator, seeded by world
 * seed, record kind and index, so it comes out the same on every call and does not depend on the
 * other records. Within one plan the order of the draws matters: adding or moving one changes
 * those after it.
 */
#include "kvlgen/versions.h"

#include <array>

namespace kvlgen {

namespace {

// The weights run parallel to the characters of kinds; a longer weight list could pick an index
// past the end of the string.
char KindOf(Rng& rng, std::string_view kinds, std::span<const int> weights) {
  return kinds[static_cast<std::size_t>(rng.Weighted(weights))];
}

}  // namespace

int EntriesBefore(const World& w, int horse, int days) {
  const Horse& h = w.horses[static_cast<std::size_t>(horse)];
  int n = 0;
  for (int k = 0; k < h.entryCount; ++k) {
    const Entry& e = w.entries[static_cast<std::size_t>(w.byHorse[static_cast<std::size_t>(h.firstEntry + k)])];
    // Stopping at the first entry on or after the day relies on byHorse listing a horse's entries
    // by date.
    if (w.days[static_cast<std::size_t>(w.races[static_cast<std::size_t>(e.race)].day)].days >= days) break;
    ++n;
  }
  return n;
}

Plan PlanOf(const World& w, Kind kind, int index) {
  Rng rng(Mix(w.seed, 400 + static_cast<std::uint64_t>(kind), static_cast<std::uint64_t>(index)));
  Plan p;
  const int last = w.lastDays;
  p.del = Version{'0', last + 6};
  switch (kind) {
    case Kind::kUm: {
      const Horse& h = w.horses[static_cast<std::size_t>(index)];
      constexpr std::array<int, 5> kWeights{80, 12, 3, 3, 2};
      p.current = Version{KindOf(rng, "12349", kWeights), last + rng.Below(3)};
      // The remainder test gives certain indexes an older version whatever the seed, such as 4 and
      // 17; chance adds others. When it holds, the PerMille draw is skipped.
      p.older = index % 13 == 4 || rng.PerMille(70);
      // The cap at last - 1 keeps the old version before the current one, which is dated last or
      // later, even for a horse with a late career start.
      p.old = Version{rng.PerMille(100) ? '0' : '1', std::min(last - 1, h.careerStart + 200 + rng.Below(400))};
      p.deletion = index % 97 == 11 || rng.PerMille(5);
      break;
    }
    case Kind::kHn: {
      constexpr std::array<int, 2> kWeights{85, 15};
      p.current = Version{KindOf(rng, "12", kWeights), last + rng.Below(3)};
      p.older = index % 17 == 6 || rng.PerMille(40);
      p.old = Version{'1', last - 400 - rng.Below(2000)};
      p.deletion = index % 101 == 13 || rng.PerMille(5);
      break;
    }
    case Kind::kSk: {
      const Foal& f = w.foals[static_cast<std::size_t>(index)];
      constexpr std::array<int, 2> kWeights{80, 20};
      p.current = Version{KindOf(rng, "12", kWeights), f.birthDays + 200 + rng.Below(100)};
      p.older = index % 19 == 7 || rng.PerMille(40);
      p.old = Version{rng.PerMille(200) ? '3' : '1', f.birthDays + 60 + rng.Below(100)};
      p.deletion = index % 89 == 5 || rng.PerMille(5);
      // Foal versions are dated from birth, so this replaces the default deletion day; 400 days
      // lies after the current version's 200 and more.
      p.del = Version{'0', f.birthDays + 400};
      break;
    }
    case Kind::kKs:
    case Kind::kCh: {
      constexpr std::array<int, 2> kWeights{80, 20};
      p.current = Version{KindOf(rng, "12", kWeights), last + 1 + rng.Below(3)};
      // A few people's latest record is a deletion; never the first three
      // jockeys, whom the statistics rely on.
      if (index >= 3 && (index % 29 == 8 || rng.PerMille(10))) p.current.kind = '0';
      // A current deletion forces an older version, so there is an earlier record for it to
      // delete.
      p.older = p.current.kind == '0' || index % 5 == 1 || rng.PerMille(350);
      p.old = Version{'1', last - 365 + rng.Below(30)};
      break;
    }
    case Kind::kBr:
    case Kind::kBn: {
      constexpr std::array<int, 3> kWeights{70, 20, 10};
      p.current = Version{KindOf(rng, "120", kWeights), last + 1 + rng.Below(3)};
      p.older = index % 4 == 2 || rng.PerMille(200);
      p.old = Version{rng.PerMille(300) ? '2' : '1', last - 365 + rng.Below(30)};
      break;
    }
  }
  p.olderAfter = p.older && rng.PerMille(300);
  return p;
}

}  // namespace kvlgen
