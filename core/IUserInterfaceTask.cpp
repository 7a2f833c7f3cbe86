#include "core/IUserInterfaceTask.h"

#include <utility>

#include "core/IApiBase.h"

namespace plugkit {

IUserInterfaceTask::IUserInterfaceTask(IApiBase& owner, IWork work) : mOwner(owner), mWork(std::move(work)) {
  mOwner.ListTask(*this);
}

IUserInterfaceTask::~IUserInterfaceTask() { mOwner.UnlistTask(*this); }

void IUserInterfaceTask::Request() {
  if (!mOwner.OnUserInterfaceThread()) {
    Mark();
    return;
  }
  // The host may release the plug-in inside a call the work makes; the
  // object, and this task in it, may be gone once the hold is let go.
  IApiBase& owner = mOwner;
  owner.HoldForEditorCall();
  Run();
  owner.ReleaseEditorHold();
}

void IUserInterfaceTask::RunIfMarked() {
  if (mMarked.load(std::memory_order_relaxed)) Run();
}

void IUserInterfaceTask::Run() {
  // Cleared before the work reads anything. An exchange: when it takes a
  // mark, it also takes what the marking thread wrote before marking.
  mMarked.exchange(false, std::memory_order_acq_rel);
  if (!mWork()) Mark();
}

} // namespace plugkit
