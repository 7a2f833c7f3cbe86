// Tessivo.vst3 through the test host, shown on a user-interface thread that
// pumps messages and closed on a worker, as hosts that tear plug-ins down in
// the background do: the worker removes and releases the view, then the
// component. The editor's window goes on its own thread before those calls
// return, no window of the editor's class is left, and the next view opens
// there, also at once after a close that the window's thread, busy waiting
// for the worker, had left to itself. A second thread's view is refused
// while the editor is open.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <thread>

#include "pluginterfaces/gui/iplugview.h"
#include "tests/api/vst3/test_module.h"
#include "tests/api/vst3/vst3_fixture.h"
#include "tests/graphics/platform/editor_harness.h"
#include "tests/hosts/vst3/HostApplication.h"
#include "tests/hosts/vst3/PluginInstance.h"
#include "tests/hosts/vst3/PluginModule.h"
#include "tests/support/host_thread.h"
#include "tests/support/wait.h"

namespace vst3test {
namespace {

using plugkit::canvas::test::EditorWindowCount;
using plugkit::test::HostThread;
using vst3host::PluginInstance;
using vst3host::PluginModule;

// The module and the host's application object, and a window for editors
// made on a pumping thread of the host's.
class VST3EditorOtherThread : public ::testing::Test {
protected:
  void SetUp() override {
    module = PluginModule::Load(TestModulePath(), &error);
    ASSERT_TRUE(module) << error;
    ASSERT_TRUE(module->FindAudioClass(tessivo));
  }
  static HWND ParentOn(HostThread& thread) {
    HWND parent = nullptr;
    if (!thread.WaitJobDone() || !thread.Run([&] {
          parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
        }))
      return nullptr;
    return parent;
  }
  // A new instance made on thread, its editor shown there in a view
  // attached to parent: the view, or null on failure.
  IPlugView* ShowOn(HostThread& thread, HWND parent, std::unique_ptr<PluginInstance>& instance) {
    IPlugView* view = nullptr;
    thread.Run([&] {
      instance = PluginInstance::Create(*module, tessivo.cid, host, &error);
      view = instance ? instance->Controller()->createView(ViewType::kEditor) : nullptr;
      if (view && view->attached(parent, kPlatformTypeHWND) != kResultOk) {
        view->release();
        view = nullptr;
      }
    });
    return view;
  }

  std::string error;
  std::unique_ptr<PluginModule> module;
  vst3host::ClassRecord tessivo;
  IPtr<vst3host::HostApplication> host{new vst3host::HostApplication(), false};
};

TEST_F(VST3EditorOtherThread, AViewAndItsPluginClosedOnAWorkerCloseTheEditorOnItsThread) {
  HostThread ui([] {}, true);
  HWND parent = ParentOn(ui);
  ASSERT_NE(parent, nullptr);
  std::unique_ptr<PluginInstance> instance;
  IPlugView* view = nullptr;
  const auto show = [&] {
    view = ShowOn(ui, parent, instance);
    return view != nullptr;
  };

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(show()) << error;
    ASSERT_EQ(EditorWindowCount(), 1);
    std::thread worker([&] {
      view->removed();
      view->release();
      instance.reset();
    });
    worker.join();
    EXPECT_EQ(EditorWindowCount(), 0) << "the window went on its thread before the calls returned";
    EXPECT_TRUE(ui.WaitPumped(3));
    EXPECT_EQ(EditorWindowCount(), 0);
  }

  ASSERT_TRUE(show()) << "the next view opens";
  EXPECT_EQ(EditorWindowCount(), 1);
  ui.Run([&] {
    view->removed();
    view->release();
    instance.reset();
    DestroyWindow(parent);
  });
  EXPECT_EQ(EditorWindowCount(), 0);
}

// The editor shown in a view on one thread, and a second view attached on
// another: refused (kResultFalse), as the VST 2.4 effEditOpen is, and the
// first thread's editor stays, its window with its editor behind it; the
// second view's removal and release, on its thread, leave it too.
TEST_F(VST3EditorOtherThread, ASecondThreadsAttachIsRefusedAndTheOpenEditorStays) {
  HostThread first([] {}, true), second([] {}, true);
  const HWND parents[2] = {ParentOn(first), ParentOn(second)};
  ASSERT_TRUE(parents[0] && parents[1]);

  std::unique_ptr<PluginInstance> instance;
  IPlugView* shown = nullptr;
  tresult attached = kResultFalse;
  first.Run([&] {
    instance = PluginInstance::Create(*module, tessivo.cid, host, &error);
    shown = instance ? instance->Controller()->createView(ViewType::kEditor) : nullptr;
    if (shown) attached = shown->attached(parents[0], kPlatformTypeHWND);
  });
  ASSERT_TRUE(shown) << error;
  ASSERT_EQ(attached, kResultOk);

  second.Run([&] {
    IPlugView* other = instance->Controller()->createView(ViewType::kEditor);
    attached = other ? other->attached(parents[1], kPlatformTypeHWND) : kInvalidArgument;
    if (other) {
      other->removed();
      other->release();
    }
  });
  EXPECT_EQ(attached, kResultFalse) << "refused";
  EXPECT_EQ(EditorWindowCount(), 1);
  HWND window = GetWindow(parents[0], GW_CHILD);
  ASSERT_NE(window, nullptr);
  EXPECT_NE(GetWindowLongPtrA(window, GWLP_USERDATA), 0) << "the editor is still behind its window";
  EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), first.Id());
  EXPECT_TRUE(first.WaitPumped(3));
  EXPECT_TRUE(IsWindow(window));

  first.Run([&] {
    shown->removed();
    shown->release();
    instance.reset();
  });
  EXPECT_EQ(EditorWindowCount(), 0);
  first.Run([&] { DestroyWindow(parents[0]); });
  second.Run([&] { DestroyWindow(parents[1]); });
}

// The host's user-interface thread waits for a worker that removes and
// releases the view, for longer than the removal waits for that thread (the
// close is left to it), and then at once attaches a new view there, before
// any tick: the left close goes first, the new view opens, and the old
// editor's window is gone.
TEST_F(VST3EditorOtherThread, AViewAttachedRightAfterACloseLeftToItsThreadOpens) {
  HostThread ui([] {}, true);
  HWND parent = ParentOn(ui);
  ASSERT_NE(parent, nullptr);
  std::unique_ptr<PluginInstance> instance;
  IPlugView* view = ShowOn(ui, parent, instance);
  ASSERT_TRUE(view) << error;

  IPlugView* next = nullptr;
  tresult attached = kResultFalse;
  ui.Run([&] {
    std::thread([&] {
      view->removed();
      view->release();
    }).join();
    next = instance->Controller()->createView(ViewType::kEditor);
    attached = next ? next->attached(parent, kPlatformTypeHWND) : kInvalidArgument;
  });
  EXPECT_EQ(attached, kResultOk) << "the next view opens";
  EXPECT_EQ(EditorWindowCount(), 1);
  EXPECT_TRUE(ui.WaitPumped(3));
  EXPECT_EQ(EditorWindowCount(), attached == kResultOk ? 1 : 0) << "no later tick closes the new editor";

  ui.Run([&] {
    if (next) {
      next->removed();
      next->release();
    }
    instance.reset();
    DestroyWindow(parent);
  });
  EXPECT_EQ(EditorWindowCount(), 0);
}

} // namespace
} // namespace vst3test
