// A VST 2.4 host that draws its own interface with OpenGL on the editor's
// thread. It destroys the editor's parent window itself before it closes
// the editor, or deletes the plug-in with the window already gone: its
// context stays current and its textures survive, and the editor lets go of
// everything it had. Or it makes its own context current while it answers
// the opening's size request: the editor paints all of its picture, and
// puts nothing in the host's context.
#if defined(TESSIVO_EDITOR_WINDOW)

#include <windows.h>
#include <malloc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/ModuleResources.h"
#include "graphics/platform/ICanvasWin.h"
#include "tests/graphics/platform/editor_harness.h"
#include "tests/graphics/platform/host_gl.h"
#include "tests/plugin/editor/editor_fixture.h"
#include "tests/support/message_pump.h"
#include "tests/support/process_objects.h"

namespace {

using namespace tessivo_editor_test;
using plugkit::canvas::ICanvasWin;
using plugkit::canvas::test::CursorCount;
using plugkit::canvas::test::EditorWindowCount;
using plugkit::canvas::test::SharedParent;
using plugkit::canvas::test::ThreadCount;

using plugkit::canvas::test::HostGl;
constexpr int kHostTextures = HostGl::kTextures;

// The host's frame for the editor: a child of the tests' host window that the
// host destroys when it likes.
HWND MakeFrame(int width = 300, int height = 200) {
  return CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, width, height, SharedParent().Handle(),
                         nullptr, GetModuleHandleA(nullptr), nullptr);
}

intptr_t Dispatch(Tessivo& plugin, int32_t opcode, void* ptr = nullptr) {
  return Tessivo::VSTDispatcher(plugin.EffectRecord(), opcode, 0, 0, ptr, 0.0f);
}

ICanvasWin* EditorOf(Tessivo& plugin) { return dynamic_cast<ICanvasWin*>(plugin.EditorGraphics()); }

// Opens the editor in a new frame and pumps until it painted (knob layers,
// font atlas, logo and main framebuffer all made); null on failure.
HWND OpenAndPaint(Tessivo& plugin, HWND frame = MakeFrame()) {
  if (!frame || Dispatch(plugin, effEditOpen, frame) != 1) return nullptr;
  if (!plugkit::test::PumpUntil("the editor's first frame",
                                [&] { return EditorOf(plugin) && EditorOf(plugin)->PaintedFrames() > 0; }))
    return nullptr;
  return frame;
}

// A host that answers the editor's size request by making its own OpenGL
// context current first, as a host drawing its own interface may do inside
// any call.
HostGl* gAnsweringHost = nullptr;
int gSizeRequests = 0;
intptr_t VST2_CALL ContextSwitchingHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  if (opcode != audioMasterSizeWindow) return 0;
  ++gSizeRequests;
  if (gAnsweringHost) gAnsweringHost->MakeCurrent();
  return 1;
}

// Bytes the C runtime's heap holds for the program (every malloc and new).
size_t HeapInUse(bool& walked) {
  _HEAPINFO info = {};
  size_t used = 0;
  int status;
  while ((status = _heapwalk(&info)) == _HEAPOK)
    if (info._useflag == _USEDENTRY) used += info._size;
  walked = status == _HEAPEND && used > 0;
  return used;
}

enum class EHostEnd { CloseThenDelete, DeleteOnly };

// One host session: open and paint, the frame destroyed, then the editor
// closed and the plug-in deleted, or only the plug-in deleted.
void RunSession(EHostEnd end, const HostGl& host) {
  auto plugin = std::make_unique<Tessivo>(&RecordingHost);
  HWND frame = OpenAndPaint(*plugin);
  ASSERT_TRUE(frame);
  ICanvasWin* editor = EditorOf(*plugin);
  ASSERT_TRUE(host.Current()) << "opening the editor left the host's context current";
  const int threads = ThreadCount();
  DestroyWindow(frame);
  EXPECT_FALSE(editor->HasNativeWindow()) << "the editor noticed its window went";
  EXPECT_LT(ThreadCount(), threads) << "and stopped its display-sync thread";
  if (end == EHostEnd::CloseThenDelete) {
    Dispatch(*plugin, effEditClose);
    EXPECT_EQ(plugin->EditorGraphics(), nullptr);
  }
  plugin.reset();
  EXPECT_TRUE(host.Current()) << "the host's context is current as before";
  EXPECT_EQ(host.Intact(), kHostTextures) << "the host's textures are untouched";
}

TEST(EditorHostWindow, AHostContextSurvivesAnEditorWhoseWindowTheHostDestroyed) {
  HostGl host;
  ASSERT_TRUE(host.Ready());
  ASSERT_EQ(host.Intact(), kHostTextures);
  const int cursor = CursorCount();
  {
    // The window class comes with the first editor and stays for the
    // module's life: it is part of what the sessions start from.
    Tessivo first(&RecordingHost);
    ASSERT_TRUE(OpenAndPaint(first, SharedParent().Handle()));
    Dispatch(first, effEditClose);
  }
  const plugkit::test::ProcessObjects before = plugkit::test::BaselineCounts();
  ASSERT_TRUE(plugkit::test::AllCounted(before));
  const struct {
    EHostEnd end;
    const char* name;
  } ends[] = {{EHostEnd::CloseThenDelete, "closed, then deleted"}, {EHostEnd::DeleteOnly, "deleted without a close"}};
  for (const auto& c : ends) {
    SCOPED_TRACE(c.name);
    RunSession(c.end, host);
    EXPECT_EQ(EditorWindowCount(), 0);
  }
  EXPECT_EQ(CursorCount(), cursor);
  EXPECT_TRUE(plugkit::test::CountsFallBackTo(before));
}

// The host's context made current inside the opening's size request (the
// editor opens on a display of twice the density, so it asks for twice its
// size): the editor still makes its main framebuffer in its own context and
// paints its whole picture there, and the host's context is left holding
// nothing of the editor's, open or closed.
TEST(EditorHostWindow, AHostContextMadeCurrentInTheOpeningSizeRequestGetsNoneOfTheEditorsObjects) {
  HostGl host;
  ASSERT_TRUE(host.Ready());
  ASSERT_EQ(host.ForeignObjects(), 0);
  gAnsweringHost = &host;
  gSizeRequests = 0;
  auto plugin = std::make_unique<Tessivo>(&ContextSwitchingHost);
  Tessivo& product = *plugin;
  plugin->SetGraphicsFactory([&product]() -> ICanvas* {
    auto* editor = new plugkit::canvas::test::TestEditor(&product, 1.0f);
    editor->displayScale = 2;
    editor->StoreModuleInstance(plugkit::StoredModuleHandle());
    return editor;
  });
  HWND frame = OpenAndPaint(*plugin, MakeFrame(500, 320));
  ASSERT_TRUE(frame);
  EXPECT_EQ(gSizeRequests, 1) << "the opening asked the host for 500 x 320";
  ICanvasWin* editor = EditorOf(*plugin);
  const std::vector<plugkit::canvas::test::Rgba8> picture = plugkit::canvas::test::ReadMainFramebuffer(*editor);
  EXPECT_EQ(picture.size(), 500u * 320u);
  const auto painted =
      std::count_if(picture.begin(), picture.end(), [](const plugkit::canvas::test::Rgba8& p) { return p.A == 255; });
  EXPECT_EQ(painted, 500 * 320) << "every pixel of the editor's picture";
  EXPECT_TRUE(host.Current()) << "the host's context is current again";
  EXPECT_EQ(host.ForeignObjects(), 0) << "with the editor open";
  Dispatch(*plugin, effEditClose);
  plugin.reset();
  DestroyWindow(frame);
  gAnsweringHost = nullptr;
  host.MakeCurrent();
  EXPECT_EQ(host.ForeignObjects(), 0) << "with the editor gone";
  EXPECT_EQ(host.Intact(), kHostTextures);
}

// What the editor had in memory goes too, though not one OpenGL call could
// free it: sessions in a row leave the heap where it was. (A NanoVG context
// left behind would hold at least its 256 KB font atlas.)
TEST(EditorHostWindow, SessionsWithADestroyedWindowLeaveNothingInMemory) {
  HostGl host;
  ASSERT_TRUE(host.Ready());
  for (const EHostEnd end : {EHostEnd::CloseThenDelete, EHostEnd::DeleteOnly}) RunSession(end, host);
  bool walked = false;
  const size_t before = HeapInUse(walked);
  ASSERT_TRUE(walked);
  constexpr int kSessions = 4;
  for (int i = 0; i < kSessions; ++i) RunSession(i % 2 ? EHostEnd::DeleteOnly : EHostEnd::CloseThenDelete, host);
  const size_t after = HeapInUse(walked);
  ASSERT_TRUE(walked);
  EXPECT_LT(after, before + 128 * 1024) << "grew by " << (after - before) << " bytes over " << kSessions << " sessions";
}

} // namespace

#endif
