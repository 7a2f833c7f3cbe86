#include "core/DoubleMath.h"

#include <cmath>

namespace plugkit {

namespace {

// For the scope of one call, the x87 control word Windows gives a new thread:
// every exception masked, 53-bit precision, rounding to nearest. The memory
// clobbers keep the call between the two loads.
class IX87AsWindowsStarts {
public:
#if defined(__i386__) || defined(__x86_64__)
  IX87AsWindowsStarts() {
    __asm__ volatile("fnstcw %0" : "=m"(mSaved) : : "memory");
    if (mSaved != kWindowsStart) __asm__ volatile("fldcw %0" : : "m"(kWindowsStart) : "memory");
  }
  ~IX87AsWindowsStarts() {
    if (mSaved != kWindowsStart) __asm__ volatile("fldcw %0" : : "m"(mSaved) : "memory");
  }

private:
  static const unsigned short kWindowsStart;
  unsigned short mSaved;
#endif
};

#if defined(__i386__) || defined(__x86_64__)
const unsigned short IX87AsWindowsStarts::kWindowsStart = 0x027F;
#endif

} // namespace

double DoublePow(double base, double exponent) {
  IX87AsWindowsStarts x87;
  return std::pow(base, exponent);
}

double DoubleSin(double radians) {
  IX87AsWindowsStarts x87;
  return std::sin(radians);
}

double DoubleCos(double radians) {
  IX87AsWindowsStarts x87;
  return std::cos(radians);
}

} // namespace plugkit
