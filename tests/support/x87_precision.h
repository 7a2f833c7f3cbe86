#pragma once
// Runs the scope with the calling thread's x87 unit at a given precision, as
// host threads come: 53 bits as Windows starts a thread, 64 bits as some
// 32-bit hosts leave their threads (and Wine starts them), 24 bits as a
// thread is after it made a Direct3D 9 device. The thread's control word is
// given back at the end of the scope. Only the precision field changes.

#include <cstdint>

namespace plugkit::test {

class X87Precision {
public:
  explicit X87Precision(int bits) : mSaved(Control()) {
    const uint16_t field = bits == 24 ? 0x0000 : bits == 53 ? 0x0200 : 0x0300;
    Load(static_cast<uint16_t>((mSaved & ~0x0300) | field));
  }
  ~X87Precision() { Load(mSaved); }
  X87Precision(const X87Precision&) = delete;
  X87Precision& operator=(const X87Precision&) = delete;

  // The calling thread's x87 control word.
  static uint16_t Control() {
    uint16_t word;
    __asm__ volatile("fnstcw %0" : "=m"(word) : : "memory");
    return word;
  }

private:
  static void Load(uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word) : "memory"); }

  uint16_t mSaved;
};

} // namespace plugkit::test
