#include "core/IUserInterfaceTask.h"

#include <utility>

#include "core/IApiBase.h"
#include "graphics/ICanvas.h"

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
  // The host may release the plug-in, or close the editor, inside a call
  // the work makes: both stay until the scope ends (and this task, a member
  // of the plug-in, may be gone then).
  canvas::ICanvas::ICallScope call(mOwner);
  Run(ERun::Requested);
}

void IUserInterfaceTask::RunIfMarked() {
  if (mMarked.load(std::memory_order_relaxed)) Run(ERun::Ticked);
}

void IUserInterfaceTask::Run(ERun how) {
  // Cleared before the work reads anything. An exchange: when it takes a
  // mark, it also takes what the marking thread wrote before marking.
  mMarked.exchange(false, std::memory_order_acq_rel);
  if (!mWork(how)) Mark();
}

} // namespace plugkit
