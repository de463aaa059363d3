// The generator's own random numbers: splitmix64 and integer arithmetic only,
// so a seed gives the same bytes with any compiler or library version.
#pragma once

#include <cstdint>
#include <span>

namespace kvlgen {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // 0 <= result < n; n > 0.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // lo <= result <= hi.
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  // True with probability per-mille / 1000.
  bool PerMille(int perMille) { return Below(1000) < perMille; }
  // Uniform in [0, 1), 53 bits.
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // Roughly normal with mean 0 and deviation 1 (sum of four uniforms).
  double Normal() { return (Unit() + Unit() + Unit() + Unit() - 2.0) * 1.7320508075688772; }

  // An index chosen with the given integer weights (their sum > 0).
  int Weighted(std::span<const int> weights) {
    long long total = 0;
    for (int w : weights) total += w;
    long long pick = static_cast<long long>(Next() % static_cast<std::uint64_t>(total));
    for (std::size_t i = 0; i < weights.size(); ++i) {
      pick -= weights[i];
      if (pick < 0) return static_cast<int>(i);
    }
    return static_cast<int>(weights.size()) - 1;
  }

 private:
  std::uint64_t state_;
};

// A seed for one entity, independent of the order entities are made in.
constexpr std::uint64_t Mix(std::uint64_t seed, std::uint64_t tag, std::uint64_t index) {
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ULL ^ (tag + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL ^ index;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace kvlgen
