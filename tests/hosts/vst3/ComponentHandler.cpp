/*
 * Each entry point packs its arguments into a HandlerCall and passes it to Record, which appends
 * it under the mutex and only then runs the hook with the lock released. That lets a hook read
 * Calls or clear them without deadlocking on the non-recursive mutex. queryInterface hands out the
 * interfaces with one added reference each, and release deletes the handler when the count reaches
 * zero.
 */
#include "tests/hosts/vst3/ComponentHandler.h"

using namespace Steinberg;
using EKind = vst3host::HandlerCall::EKind;

namespace vst3host {

// Returns a copy, so a test can look through it while other threads go on recording.
std::vector<HandlerCall> ComponentHandler::Calls() const {
  std::lock_guard<std::mutex> guard(lock);
  return calls;
}

void ComponentHandler::ClearCalls() {
  std::lock_guard<std::mutex> guard(lock);
  calls.clear();
}

// The inner scope releases the mutex before the hook runs: a hook that calls Calls or ClearCalls
// takes the same mutex and would block forever if it were still held.
tresult ComponentHandler::Record(const HandlerCall& call) {
  {
    std::lock_guard<std::mutex> guard(lock);
    calls.push_back(call);
  }
  if (callHook) callHook(call);
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::beginEdit(Vst::ParamID id) { return Record({EKind::BeginEdit, id}); }

tresult PLUGIN_API ComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue value) {
  return Record({EKind::PerformEdit, id, value});
}

tresult PLUGIN_API ComponentHandler::endEdit(Vst::ParamID id) { return Record({EKind::EndEdit, id}); }

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags) {
  return Record({EKind::RestartComponent, 0, 0.0, flags});
}

tresult PLUGIN_API ComponentHandler::setDirty(TBool state) {
  return Record({EKind::SetDirty, 0, 0.0, state ? 1 : 0});
}

tresult PLUGIN_API ComponentHandler::requestOpenEditor(FIDString) {
  return Record({EKind::RequestOpenEditor});
}

tresult PLUGIN_API ComponentHandler::startGroupEdit() { return Record({EKind::StartGroupEdit}); }

tresult PLUGIN_API ComponentHandler::finishGroupEdit() { return Record({EKind::FinishGroupEdit}); }

Vst::IContextMenu* PLUGIN_API ComponentHandler::createContextMenu(IPlugView* plugView, const Vst::ParamID* paramID) {
  // The call is recorded even when menus are switched off; without a parameter id it records id 0
  // and flags 0.
  Record({EKind::CreateContextMenu, paramID ? *paramID : 0, 0.0, paramID ? 1 : 0});
  if (!offersContextMenus) return nullptr;
  // Passing false makes the IPtr take over the menu's initial reference instead of adding one;
  // assigning also drops the menu made before.
  lastMenu = IPtr<ContextMenu>(new ContextMenu(paramID), false);
  lastMenuView = plugView;
  // The caller gets a reference of its own; the handler keeps one for tests.
  lastMenu->addRef();
  return lastMenu.get();
}

tresult PLUGIN_API ComponentHandler::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) ||
      FUnknownPrivate::iidEqual(iid, Vst::IComponentHandler::iid)) {
    addRef();
    *obj = static_cast<Vst::IComponentHandler*>(this);
    return kResultOk;
  }
  // Only IComponentHandler2 can be withheld; IComponentHandler3 is answered whatever
  // SetOffersHandler2 says.
  if (offersHandler2 && FUnknownPrivate::iidEqual(iid, Vst::IComponentHandler2::iid)) {
    addRef();
    *obj = static_cast<Vst::IComponentHandler2*>(this);
    return kResultOk;
  }
  if (FUnknownPrivate::iidEqual(iid, Vst::IComponentHandler3::iid)) {
    addRef();
    *obj = static_cast<Vst::IComponentHandler3*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API ComponentHandler::addRef() { return static_cast<uint32>(++refCount); }

uint32 PLUGIN_API ComponentHandler::release() {
  // The count is kept in a local because after delete no member may be read.
  int left = --refCount;
  if (left == 0) delete this;
  return static_cast<uint32>(left);
}

}  // namespace vst3host
