#pragma once
// An object whose memory a test keeps after the delete, filled with a poison
// byte, instead of handing it back to the heap: code that writes into the
// object after it was deleted leaves a mark a test can find (Untouched), and
// code that reads it (a virtual call, a pointer) meets the poison and faults.
// For what a test host deletes in the middle of a call, as a host's last
// release or close does.
//
//   auto* plugin = Poisoned<Tessivo>::Make(...);
//   const int before = Poisoned<Tessivo>::Deleted();
//   ... the host closes it from inside a call ...
//   EXPECT_EQ(Poisoned<Tessivo>::Deleted(), before + 1);
//   EXPECT_TRUE(Poisoned<Tessivo>::Untouched(before));
//
// The class-specific delete is found through T's virtual destructor, so the
// object may delete itself (delete this, a counted object's last release).
// One thread deletes at a time; the memory is never freed (a test deletes a
// few objects).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace plugkit::test {

// The compiler takes a class's own delete for a mismatch with its own new
// when the delete does not free: here that is the point.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

template <typename T>
class Poisoned final : public T {
public:
  static constexpr uint8_t kPoison = 0xA7;
  using T::T;

  // A new object (the test's to hand over, as a host's).
  template <typename... Args>
  static Poisoned* Make(Args&&... args) {
    return new Poisoned(std::forward<Args>(args)...);
  }

  static void* operator new(std::size_t size) {
    if (void* object = std::malloc(size)) return object;
    throw std::bad_alloc();
  }
  static void operator delete(void* object, std::size_t size) {
    std::memset(object, kPoison, size);
    Graves().push_back({static_cast<uint8_t*>(object), size});
  }

  // How many objects were deleted since the program started.
  static int Deleted() { return static_cast<int>(Graves().size()); }
  // Whether every object deleted after the first `since` still holds
  // nothing but the poison.
  static ::testing::AssertionResult Untouched(int since = 0) {
    const std::vector<Grave>& graves = Graves();
    for (std::size_t g = static_cast<std::size_t>(since); g < graves.size(); ++g)
      for (std::size_t i = 0, size = graves[g].size; i < size; ++i)
        if (graves[g].bytes[i] != kPoison)
          return ::testing::AssertionFailure() << "byte " << i << " of a deleted object of " << size
                                               << " bytes was written after the delete";
    return ::testing::AssertionSuccess();
  }

private:
  struct Grave {
    uint8_t* bytes;
    std::size_t size;
  };
  static std::vector<Grave>& Graves() {
    static std::vector<Grave> graves;
    return graves;
  }
};

#pragma GCC diagnostic pop

} // namespace plugkit::test
