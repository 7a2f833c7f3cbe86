#pragma once
// IHandover: hands objects that the set-up side made (scratch for a new block
// size, a new latency ring, a longer event list) to the side that runs
// blocks, and takes back the ones that side no longer uses, without either
// side waiting and without the block side ever allocating or freeing.
//
// - Offer (set-up side) puts a new object into the offer slot; an offer that
//   the block side never took up is deleted there, so the block side always
//   finds the newest.
// - TakeUp (block side) takes the offered object, if any, in one exchange;
//   from then on it is the block side's alone, which may still read the one
//   it replaces (to carry its contents over).
// - GiveBack (block side) returns an object it no longer uses; it waits,
//   with others given back, for Collect (set-up side), which deletes them.
// Each call neither waits nor locks: the offer slot is one exchange, and
// objects given back form a list that GiveBack pushes onto and Collect takes
// whole. T carries the list's link: a member `T* nextGivenBack = nullptr`.
//
// Threads: the set-up side's calls must not overlap one another, nor may the
// block side's; the owner keeps each side to one thread at a time. The
// destructor deletes what is offered and what was given back; the object the
// block side uses is its owner's to delete.

#include <atomic>

namespace plugkit {

template <typename T>
class IHandover {
public:
  IHandover() = default;
  ~IHandover() {
    delete mOffer.exchange(nullptr);
    Collect();
  }
  IHandover(const IHandover&) = delete;
  IHandover& operator=(const IHandover&) = delete;

  // Set-up side: offers fresh (owned from now on).
  void Offer(T* fresh) { delete mOffer.exchange(fresh, std::memory_order_acq_rel); }

  // Set-up side: deletes every object given back.
  void Collect() {
    T* object = mGivenBack.exchange(nullptr, std::memory_order_acquire);
    while (object) {
      T* next = object->nextGivenBack;
      delete object;
      object = next;
    }
  }

  // Block side: the object offered, now the block side's, or null.
  T* TakeUp() { return mOffer.exchange(nullptr, std::memory_order_acq_rel); }

  // Block side: an object it no longer uses (null: nothing).
  void GiveBack(T* object) {
    if (!object) return;
    T* head = mGivenBack.load(std::memory_order_relaxed);
    do {
      object->nextGivenBack = head;
    } while (!mGivenBack.compare_exchange_weak(head, object, std::memory_order_release, std::memory_order_relaxed));
  }

private:
  std::atomic<T*> mOffer{nullptr};
  std::atomic<T*> mGivenBack{nullptr};
};

} // namespace plugkit
