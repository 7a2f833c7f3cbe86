// Hosts that close the editor, or the plug-in, on another thread than the
// one that shows the editor (a worker, a loader), or that show the same
// instance's editor from a second window thread. The editor's window is
// made, closed and destroyed only on its own thread: a close from another
// thread is done there and waited for, a second thread's open is refused
// while the first thread's editor goes on working, and the next editor
// always opens, on any thread. A thread that no longer pumps leaves nothing
// that can later run on what was deleted. The plug-ins are kept poisoned
// once deleted, and the program runs a second time with Wine's heap filling
// freed blocks.

#if defined(TESSIVO_EDITOR_WINDOW)

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "api/vst2/VST2Entry.h"
#include "tests/graphics/platform/editor_harness.h"
#include "tests/plugin/editor/editor_fixture.h"
#include "tests/support/host_thread.h"
#include "tests/support/poisoned.h"
#include "tests/support/wait.h"

namespace {

using namespace tessivo_editor_test;
using plugkit::canvas::test::EditorWindowCount;
using plugkit::canvas::test::EditorWindows;
using plugkit::test::WaitUntil;
using PoisonedTessivo = plugkit::test::Poisoned<Tessivo>;

// The strip's "next" arrow, at scale 1.
constexpr int kNextX = 212, kNextY = 15;

// Windows of the editor's class without an editor behind them.
int DeadEditorWindows() {
  const std::vector<HWND> windows = EditorWindows();
  return static_cast<int>(std::count_if(windows.begin(), windows.end(),
                                         [](HWND w) { return GetWindowLongPtrA(w, GWLP_USERDATA) == 0; }));
}

// The editor's window that is visible, or null.
HWND ShownEditorWindow() {
  for (HWND window : EditorWindows())
    if (IsWindowVisible(window)) return window;
  return nullptr;
}

// A host's user-interface thread: it pumps messages, owns a window for the
// editors it shows, and makes the calls a test hands it.
class UiThread {
public:
  UiThread() : mThread([] {}, true) {
    EXPECT_TRUE(mThread.WaitJobDone());
    EXPECT_TRUE(mThread.Run([this] {
      mParent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    }));
  }
  ~UiThread() {
    if (mRunning) mThread.Run([this] { DestroyWindow(mParent); });
  }

  // A new instance made here (the entry, then effOpen).
  AEffect* NewInstance() {
    AEffect* effect = nullptr;
    mThread.Run([&] {
      effect = plugkit::CreateVST2Effect(&QuietHost, [](audioMasterCallback host) -> plugkit::IVST2Binding* {
        return PoisonedTessivo::Make(host);
      });
      if (effect) effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    });
    return effect;
  }
  intptr_t Dispatch(AEffect* effect, int32_t opcode, void* ptr = nullptr) {
    intptr_t answer = -1;
    mThread.Run([&] { answer = effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f); });
    return answer;
  }
  intptr_t OpenEditor(AEffect* effect) { return Dispatch(effect, effEditOpen, mParent); }
  plugkit::test::HostThread& Thread() { return mThread; }
  // Ends the thread without closing anything: its windows go with it.
  void End() {
    mRunning = false;
    mThread.Stop();
  }

private:
  plugkit::test::HostThread mThread;
  HWND mParent = nullptr;
  bool mRunning = true;
};

// The editor opens on each thread and closes there again, for a new
// instance each time.
void ExpectEditorsOpenOn(std::initializer_list<UiThread*> threads) {
  for (UiThread* thread : threads) {
    AEffect* effect = thread->NewInstance();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(thread->OpenEditor(effect), 1) << "the next editor opens";
    EXPECT_NE(ShownEditorWindow(), nullptr);
    EXPECT_EQ(DeadEditorWindows(), 0);
    EXPECT_EQ(thread->Dispatch(effect, effEditClose), 1);
    thread->Dispatch(effect, effClose);
    EXPECT_EQ(EditorWindowCount(), 0);
  }
}

// Ten rounds of an editor shown on a pumping user-interface thread and
// effClose from a worker: each time the window goes (the close is done on
// its own thread before effClose returns) and the plug-in with it; then a
// new instance's editor opens on that thread, on a second and on a third.
TEST(EditorOtherThread, EffCloseFromAWorkerClosesTheEditorOnItsOwnThread) {
  UiThread ui;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    AEffect* effect = ui.NewInstance();
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(ui.OpenEditor(effect), 1);
    ASSERT_EQ(EditorWindowCount(), 1);
    const int deleted = PoisonedTessivo::Deleted();
    std::thread([effect] { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }).join();
    EXPECT_TRUE(WaitUntil("the editor's window to go", [] { return EditorWindowCount() == 0; }, 1000));
    EXPECT_EQ(PoisonedTessivo::Deleted(), deleted + 1) << "the plug-in went";
    EXPECT_TRUE(PoisonedTessivo::Untouched(deleted));
  }
  UiThread second, third;
  ExpectEditorsOpenOn({&ui, &second, &third});
}

// The editor shown on a first thread, then opened again from a second: the
// second open is refused (answers 0), the first thread's editor goes on
// working there and no window is ever left without its editor; effEditClose
// from either thread closes it (on the first thread) and leaves no window
// of the editor's class; then a new instance's editor opens on both threads
// and a third.
TEST(EditorOtherThread, ASecondThreadsOpenIsRefusedAndTheOpenEditorGoesOn) {
  for (const bool closeOnFirst : {true, false}) {
    SCOPED_TRACE(closeOnFirst ? "closed on the first thread" : "closed on the second thread");
    UiThread first, second;
    AEffect* effect = first.NewInstance();
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(first.OpenEditor(effect), 1);
    EXPECT_EQ(second.OpenEditor(effect), 0) << "refused";
    EXPECT_EQ(EditorWindowCount(), 1);
    EXPECT_EQ(DeadEditorWindows(), 0);

    HWND window = ShownEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), first.Thread().Id());
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kNextX, kNextY));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(kNextX, kNextY));
    EXPECT_TRUE(WaitUntil("the strip to step to the next preset",
                          [&] { return first.Dispatch(effect, effGetProgram) == 1; }));

    const int deleted = PoisonedTessivo::Deleted();
    EXPECT_EQ((closeOnFirst ? first : second).Dispatch(effect, effEditClose), 1);
    EXPECT_EQ(EditorWindowCount(), 0);
    first.Dispatch(effect, effClose);
    EXPECT_EQ(PoisonedTessivo::Deleted(), deleted + 1);
    EXPECT_TRUE(PoisonedTessivo::Untouched(deleted));

    UiThread third;
    ExpectEditorsOpenOn({&first, &second, &third});
  }
}

// The editor's thread no longer pumps when the host closes from another
// thread: it has ended (its windows went with it), or it waits for longer
// than the close waits for it (a host's thread waiting for the worker that
// closes), then pumps again. Nothing runs on a deleted
// object meanwhile or later, the plug-in goes once its close has run, and
// the next editor opens.
TEST(EditorOtherThread, AnEditorWhoseThreadNoLongerPumpsLeavesNothingBehind) {
  {
    SCOPED_TRACE("the editor's thread ended");
    UiThread ui;
    AEffect* effect = ui.NewInstance();
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(ui.OpenEditor(effect), 1);
    ui.End();
    EXPECT_EQ(EditorWindowCount(), 0) << "the window went with its thread";
    const int deleted = PoisonedTessivo::Deleted();
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(PoisonedTessivo::Deleted(), deleted + 1);
    EXPECT_TRUE(PoisonedTessivo::Untouched(deleted));
  }
  // effEditClose, or effClose, whose wait for the editor's thread ends
  // first: the close is left to that thread, and its tick takes it there.
  for (const int32_t close : {effEditClose, effClose}) {
    SCOPED_TRACE(close == effEditClose ? "effEditClose while the editor's thread waits, then pumps again"
                                       : "effClose while the editor's thread waits, then pumps again");
    UiThread ui;
    AEffect* effect = ui.NewInstance();
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(ui.OpenEditor(effect), 1);
    HANDLE resume = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> waiting{false};
    ui.Thread().Post([resume, &waiting] {
      waiting = true;
      WaitForSingleObject(resume, INFINITE);
    });
    ASSERT_TRUE(WaitUntil("the editor's thread to wait", [&] { return waiting.load(); }));
    const int deleted = PoisonedTessivo::Deleted();
    // Answered without waiting for ever; the close is the thread's to do.
    intptr_t answer = -1;
    std::thread([&] { answer = effect->dispatcher(effect, close, 0, 0, nullptr, 0.0f); }).join();
    EXPECT_EQ(answer, close == effEditClose ? 1 : 0);
    EXPECT_EQ(EditorWindowCount(), 1) << "nothing of the editor was touched from here";
    SetEvent(resume);
    EXPECT_TRUE(WaitUntil("the editor's thread to close it", [] { return EditorWindowCount() == 0; }));
    EXPECT_EQ(DeadEditorWindows(), 0);
    if (close == effEditClose)
      std::thread([effect] { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }).join();
    EXPECT_TRUE(WaitUntil("the plug-in to go", [&] { return PoisonedTessivo::Deleted() == deleted + 1; }));
    EXPECT_TRUE(PoisonedTessivo::Untouched(deleted));
    CloseHandle(resume);
    EXPECT_TRUE(ui.Thread().WaitPumped(3));
  }
  UiThread next;
  ExpectEditorsOpenOn({&next});
}

} // namespace

#endif
