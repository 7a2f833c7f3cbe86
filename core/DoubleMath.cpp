#include "core/DoubleMath.h"

#include <cmath>

namespace plugkit {

namespace {

// For the scope of one call, the x87 unit's precision and rounding as Windows
// starts a thread: 53 bits, to nearest. Its exception masks stay the caller's.
// The memory clobbers keep the call between the two loads.
class IX87AsWindowsStarts {
public:
#if defined(__i386__) || defined(__x86_64__)
  IX87AsWindowsStarts() {
    __asm__ volatile("fnstcw %0" : "=m"(mSaved) : : "memory");
    const unsigned short windows = static_cast<unsigned short>((mSaved & ~kPrecisionAndRounding) | kDoubleToNearest);
    if (windows != mSaved) __asm__ volatile("fldcw %0" : : "m"(windows) : "memory");
  }
  ~IX87AsWindowsStarts() { __asm__ volatile("fldcw %0" : : "m"(mSaved) : "memory"); }

private:
  static constexpr unsigned short kPrecisionAndRounding = 0x0F00;
  static constexpr unsigned short kDoubleToNearest = 0x0200;
  unsigned short mSaved;
#endif
};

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
