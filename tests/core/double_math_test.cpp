// pow, sin and cos for the sound: the same doubles on a thread whose x87 unit
// works at 24, 53 or 64 bits of precision, and the thread's own setting given
// back after each call.

#include <gtest/gtest.h>

#include <cstring>

#include "core/DoubleMath.h"
#include "tests/support/x87_precision.h"

namespace plugkit::test {
namespace {

struct Results {
  double values[5];
  bool operator==(const Results& other) const { return std::memcmp(values, other.values, sizeof values) == 0; }
};

// Arguments whose results the x87 unit's precision changes when it is not
// held at 53 bits (the ratio of an octave from the semitone base, among them).
Results Compute() {
  volatile double semitone = 1.0594631, octave = 12.0, cents = -0.37, phase = 0.7853981633974483, step = 2.1;
  return {{DoublePow(semitone, octave), DoublePow(semitone, -octave), DoublePow(10.0, cents),
           DoubleSin(phase * step), DoubleCos(phase)}};
}

TEST(DoubleMath, ResultsDoNotFollowTheThreadsX87PrecisionWhichStaysAsItWas) {
  Results reference;
  {
    X87Precision windows(53);
    reference = Compute();
  }
  for (const int bits : {64, 24}) {
    SCOPED_TRACE(bits);
    X87Precision host(bits);
    const uint16_t before = X87Precision::Control();
    EXPECT_TRUE(Compute() == reference);
    EXPECT_EQ(X87Precision::Control(), before);
  }
}

} // namespace
} // namespace plugkit::test
