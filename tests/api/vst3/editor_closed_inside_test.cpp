// The editor through its VST 3 interfaces, with a host that keeps no
// reference of its own to the plug-in (the view's is the only one) and that
// answers the end of a knob's gesture (endEdit) by removing and releasing
// the view, inside a call of its own into the view that ends the gesture:
// a size (onSize), the removal itself (removed), a content scale
// (setContentScaleFactor). The plug-in goes with the view, once that call
// has returned: nothing of it is written afterwards (its memory is kept
// poisoned), nothing freed is read (the program runs a second time with
// Wine's heap filling freed blocks), the host sees one end for each begin,
// and the next instance's editor opens.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "graphics/platform/ICanvasWin.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/api/vst3/hooked_host.h"
#include "tests/api/vst3/host_window.h"
#include "tests/api/vst3/vst3_fixture.h"
#include "tests/graphics/platform/editor_harness.h"
#include "tests/support/poisoned.h"

namespace vst3test {
namespace {

using PoisonedTessivo = plugkit::test::Poisoned<Tessivo>;
using EKind = HookedHandler::EKind;

// The Mix knob's body, at scale 1.
constexpr int kKnobX = 200, kKnobY = 95;

TEST(VST3EditorClosedInside, AViewReleasedInsideTheHostsOwnCallGoesWhenThatCallReturns) {
  const struct Case {
    const char* name;
    // The host's call into the view, which ends the knob's gesture.
    std::function<void(IPlugView*)> call;
    // Whether the host removes the view inside endEdit (else only releases
    // it: its removal is what is running).
    bool removesInside;
  } cases[] = {
      {"onSize",
       [](IPlugView* view) {
         ViewRect size(0, 0, 375, 240);
         view->onSize(&size);
       },
       true},
      {"removed", [](IPlugView* view) { view->removed(); }, false},
      {"setContentScaleFactor",
       [](IPlugView* view) {
         IPlugViewContentScaleSupport* scaling = nullptr;
         if (view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaling)) != kResultOk)
           return;
         scaling->release();  // the view's own reference keeps it
         scaling->setContentScaleFactor(2.0f);
       },
       true},
  };
  ParentWindow parent;
  ASSERT_TRUE(parent.Handle());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IPtr<HookedHandler> handler(new HookedHandler(), false);
    auto* plugin = PoisonedTessivo::Make();
    ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
    ASSERT_EQ(plugin->setComponentHandler(handler), kResultOk);
    IPlugView* view = plugin->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    IPtr<HookedFrame> frame(new HookedFrame(), false);
    ASSERT_EQ(view->setFrame(frame), kResultTrue);
    ASSERT_EQ(view->attached(parent.Handle(), kPlatformTypeHWND), kResultOk);
    plugin->release();  // from here the view holds the plug-in, nobody else
    const int deleted = PoisonedTessivo::Deleted();

    HWND editor = GetWindow(parent.Handle(), GW_CHILD);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(PumpPostedMessages());
    SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kKnobX, kKnobY));
    SendMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(kKnobX, kKnobY - 5));
    ASSERT_EQ(handler->Count(EKind::BeginEdit), 1);
    ASSERT_EQ(handler->Count(EKind::EndEdit), 0);

    bool released = false;
    handler->after = [&](EKind kind) {
      if (kind != EKind::EndEdit || released) return;
      released = true;
      if (c.removesInside) view->removed();
      view->setFrame(nullptr);
      view->release();
    };
    c.call(view);
    handler->after = nullptr;
    ASSERT_TRUE(released) << "the gesture ended inside the call";
    EXPECT_EQ(PoisonedTessivo::Deleted(), deleted + 1) << "the plug-in went with the view";
    EXPECT_TRUE(PoisonedTessivo::Untouched(deleted));
    EXPECT_EQ(handler->Count(EKind::BeginEdit), handler->Count(EKind::EndEdit));
    EXPECT_EQ(GetWindow(parent.Handle(), GW_CHILD), nullptr);
    EXPECT_TRUE(PumpUntil("the editor's window to go",
                          [] { return plugkit::canvas::test::EditorWindowCount() == 0; }));

    Held<Tessivo> next(new Tessivo());
    ASSERT_EQ(next->initialize(nullptr), kResultOk);
    IPtr<IPlugView> again(next->createView(ViewType::kEditor), false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->attached(parent.Handle(), kPlatformTypeHWND), kResultOk) << "the next instance's editor opens";
    EXPECT_NE(GetWindow(parent.Handle(), GW_CHILD), nullptr);
    EXPECT_EQ(again->removed(), kResultOk);
    next->terminate();
  }
}

} // namespace
} // namespace vst3test
