// The calls Tessivo.vst3 makes to its host from the 20 ms tick, met through
// the x86_64 build of the module as hosts meet them: a host may terminate
// and release the plug-in inside either of them, or wait there for work of
// its own that builds and releases another instance; and they reach the
// host on its user-interface thread, the thread of its controller calls,
// whichever thread built the plug-in. CI runs them with Wine's heap filling
// too (vst3_tests_heap), so that a read of the freed plug-in faults; the
// system's timer dispatch would swallow such a fault, so a handler of the
// test's own counts it.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/IApiBase.h"
#include "plugin/Tessivo.h"
#include "tests/api/vst3/test_module.h"
#include "tests/hosts/vst3/ComponentHandler.h"
#include "tests/hosts/vst3/HostApplication.h"
#include "tests/hosts/vst3/PluginInstance.h"
#include "tests/hosts/vst3/PluginModule.h"
#include "tests/support/host_thread.h"
#include "tests/support/message_pump.h"

namespace vst3test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using plugkit::test::PumpTimerTicks;
using plugkit::test::PumpUntil;
using plugkit::test::WaitUntil;
using vst3host::ComponentHandler;
using vst3host::HandlerCall;
using EKind = vst3host::HandlerCall::EKind;

// Access violations on one thread while it lives. Vectored handlers run
// before any frame's own, so a fault that a dispatcher catches is counted.
class FaultCounter {
public:
  explicit FaultCounter(DWORD thread) {
    sThread = thread;
    sFaults = 0;
    mHandle = AddVectoredExceptionHandler(1, &Count);
  }
  ~FaultCounter() { RemoveVectoredExceptionHandler(mHandle); }
  FaultCounter(const FaultCounter&) = delete;
  FaultCounter& operator=(const FaultCounter&) = delete;
  int Faults() const { return sFaults.load(); }

private:
  static LONG CALLBACK Count(EXCEPTION_POINTERS* info) {
    if (info->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && GetCurrentThreadId() == sThread)
      ++sFaults;
    return EXCEPTION_CONTINUE_SEARCH;
  }
  static std::atomic<DWORD> sThread;
  static std::atomic<int> sFaults;
  void* mHandle;
};

std::atomic<DWORD> FaultCounter::sThread{0};
std::atomic<int> FaultCounter::sFaults{0};

class VST3TickHostCalls : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    module = vst3host::PluginModule::Load(TestModulePath(), &error);
    ASSERT_TRUE(module) << error;
    ASSERT_TRUE(module->FindAudioClass(tessivo));
  }

  // A new initialised instance, the caller's one reference (null: none).
  IComponent* NewComponent() {
    void* object = nullptr;
    if (module->Factory()->createInstance(tessivo.cid.data(), IComponent::iid, &object) != kResultOk || !object)
      return nullptr;
    auto* component = static_cast<IComponent*>(object);
    if (component->initialize(host) != kResultOk) {
      component->release();
      return nullptr;
    }
    return component;
  }

  // A thread that builds an instance and releases it, as a host's worker
  // would; done is set once it has.
  std::thread BuildAndReleaseAnInstance(std::atomic<bool>& done) {
    return std::thread([this, &done] {
      if (IComponent* component = NewComponent()) {
        component->terminate();
        component->release();
      }
      done = true;
    });
  }

  IPtr<vst3host::HostApplication> host{new vst3host::HostApplication(), false};
  std::unique_ptr<vst3host::PluginModule> module;
  vst3host::ClassRecord tessivo;
};

// A worker changes the program; the tick tells the host, which answers the
// restart, or the dirty mark after it, by terminating the plug-in and
// letting go of every reference it has. The tick's hold keeps the object
// until the tick is done with it: nothing faults, and instances are built
// and released as before.
TEST_F(VST3TickHostCalls, TheHostMayTerminateAndReleaseThePluginInsideATicksCall) {
  for (EKind inside : {EKind::RestartComponent, EKind::SetDirty}) {
    SCOPED_TRACE(inside == EKind::RestartComponent ? "inside restartComponent" : "inside setDirty");
    IComponent* component = NewComponent();
    ASSERT_NE(component, nullptr);
    IEditController* controller = nullptr;
    ASSERT_EQ(component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller)), kResultOk);
    IPtr<ComponentHandler> handler(new ComponentHandler(), false);
    std::atomic<bool> released{false};
    handler->SetCallHook([&](const HandlerCall& call) {
      if (call.kind != inside || released) return;
      component->terminate();
      controller->release();
      component->release();
      released = true;
    });
    ASSERT_EQ(controller->setComponentHandler(handler), kResultTrue);

    std::thread([controller] { controller->setParamNormalized(Tessivo::kPresetParamId, 1.0); }).join();
    FaultCounter faults(GetCurrentThreadId());
    EXPECT_TRUE(PumpUntil("the host to release the plug-in inside the tick", [&] { return released.load(); }));
    ASSERT_TRUE(PumpTimerTicks(plugkit::IApiBase::kEditorTimerMs, 3)) << "ticks after the release";
    EXPECT_EQ(faults.Faults(), 0);
    const std::vector<HandlerCall> calls = handler->Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, inside) << "nothing reached the host after it let go of the plug-in";
    std::atomic<bool> done{false};
    std::thread other = BuildAndReleaseAnInstance(done);
    EXPECT_TRUE(WaitUntil("an instance built and released on another thread", [&] { return done.load(); }));
    other.join();
  }
}

// The host answers the tick's restart by waiting for a worker of its own,
// which builds and releases another instance: the worker is not held up by
// the tick, and the tick returns.
TEST_F(VST3TickHostCalls, TheHostMayWaitInsideATicksRestartForAnotherInstance) {
  IComponent* component = NewComponent();
  ASSERT_NE(component, nullptr);
  IEditController* controller = nullptr;
  ASSERT_EQ(component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller)), kResultOk);
  IPtr<ComponentHandler> handler(new ComponentHandler(), false);
  std::atomic<int> waits{0};
  std::atomic<bool> done{false};
  bool doneInside = false;
  std::thread other;
  handler->SetCallHook([&](const HandlerCall& call) {
    if (call.kind != EKind::RestartComponent || waits.fetch_add(1) != 0) return;
    other = BuildAndReleaseAnInstance(done);
    doneInside = WaitUntil("the other instance, inside the restart", [&] { return done.load(); });
  });
  ASSERT_EQ(controller->setComponentHandler(handler), kResultTrue);

  std::thread([controller] { controller->setParamNormalized(Tessivo::kPresetParamId, 1.0); }).join();
  EXPECT_TRUE(PumpUntil("the tick's restart to return", [&] {
    const std::vector<HandlerCall> calls = handler->Calls();
    return !calls.empty() && calls.back().kind == EKind::SetDirty;
  }));
  EXPECT_TRUE(doneInside);
  EXPECT_EQ(waits.load(), 1);
  // Joined once the tick has returned: a worker held up by it goes on then.
  if (other.joinable()) other.join();

  controller->setComponentHandler(nullptr);
  component->terminate();
  controller->release();
  component->release();
}

// A host builds the instance on a loader thread (createInstance and
// initialize there) that then ends, or keeps pumping messages of its own, and
// makes every other call on this thread, which pumps as a user-interface
// thread does; it never shows an editor. Its setComponentHandler makes this
// thread the user-interface thread: a program change made here tells the
// host at once, one made on a worker at the next tick, here; nothing reaches
// the host on the loader.
TEST_F(VST3TickHostCalls, PresetNoticesReachTheHostOnTheThreadOfItsControllerCalls) {
  const std::thread::id here = std::this_thread::get_id();
  auto toldHere = [here](const std::vector<HandlerCall>& calls) {
    return calls.size() == 2 && calls[0].kind == EKind::RestartComponent && calls[0].flags == kParamValuesChanged &&
           calls[1].kind == EKind::SetDirty && calls[1].flags == 1 && calls[0].thread == here &&
           calls[1].thread == here;
  };
  for (bool loaderPumps : {false, true}) {
    SCOPED_TRACE(loaderPumps ? "the loader keeps pumping" : "the loader ended");
    std::unique_ptr<vst3host::PluginInstance> made;
    std::string error;
    plugkit::test::HostThread loader(
        [&] { made = vst3host::PluginInstance::Create(*module, tessivo.cid, host, &error); }, loaderPumps);
    ASSERT_TRUE(loader.WaitJobDone());
    ASSERT_TRUE(made) << error;
    if (!loaderPumps) loader.Stop();
    IEditController* controller = made->Controller();
    IPtr<ComponentHandler> handler(new ComponentHandler(), false);
    ASSERT_TRUE(made->SetComponentHandler(handler));

    ASSERT_EQ(controller->setParamNormalized(Tessivo::kPresetParamId, 0.5), kResultOk);
    EXPECT_TRUE(toldHere(handler->Calls())) << "told at once, on this thread";

    handler->ClearCalls();
    std::thread([controller] { controller->setParamNormalized(Tessivo::kPresetParamId, 1.0); }).join();
    EXPECT_TRUE(handler->Calls().empty()) << "nothing from the worker";
    EXPECT_TRUE(PumpUntil("the next tick's notice", [&] { return !handler->Calls().empty(); }));
    if (loaderPumps) {
      EXPECT_TRUE(loader.WaitPumped(5));
    }
    ASSERT_TRUE(PumpTimerTicks(plugkit::IApiBase::kEditorTimerMs, 3));
    EXPECT_TRUE(toldHere(handler->Calls())) << "told once, at the tick on this thread";

    made->SetComponentHandler(nullptr);
    loader.Stop();
    made.reset();
  }
}

} // namespace
} // namespace vst3test
