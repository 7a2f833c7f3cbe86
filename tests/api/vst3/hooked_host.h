#pragma once
// The test host's component handler and plug-in frame, with what the host
// does after each edit call or resize request it answers: a host that
// removes and releases the view there, say.

#include <functional>

#include "tests/hosts/vst3/ComponentHandler.h"
#include "tests/hosts/vst3/PlugFrame.h"

namespace vst3test {

class HookedHandler : public vst3host::ComponentHandler {
public:
  using EKind = vst3host::HandlerCall::EKind;
  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE {
    return After(ComponentHandler::beginEdit(id), EKind::BeginEdit);
  }
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) SMTG_OVERRIDE {
    return After(ComponentHandler::performEdit(id, value), EKind::PerformEdit);
  }
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE {
    return After(ComponentHandler::endEdit(id), EKind::EndEdit);
  }
  // The calls of a kind so far.
  int Count(EKind kind) const {
    int n = 0;
    for (const vst3host::HandlerCall& call : Calls()) n += call.kind == kind;
    return n;
  }
  std::function<void(EKind)> after;

private:
  Steinberg::tresult After(Steinberg::tresult answer, EKind kind) {
    if (after) after(kind);
    return answer;
  }
};

class HookedFrame : public vst3host::PlugFrame {
public:
  Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) SMTG_OVERRIDE {
    const Steinberg::tresult answer = PlugFrame::resizeView(view, newSize);
    if (after) after();
    return answer;
  }
  std::function<void()> after;
};

} // namespace vst3test
