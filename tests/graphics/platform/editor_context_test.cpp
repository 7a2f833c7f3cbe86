// The editor's OpenGL context beside a host that draws with OpenGL on the
// same thread and makes its own context current when it likes, here while
// it answers the opening's size request, and then has the editor's window
// painted at once: the editor still makes everything in its own context and
// paints all of its picture there, the host's context is current again
// after each of the editor's steps, and it holds nothing of the editor's.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/platform/ICanvasWin.h"
#include "tests/graphics/platform/editor_harness.h"
#include "tests/graphics/platform/host_gl.h"

namespace plugkit::canvas::test {
namespace {

TEST(EditorContext, AHostContextMadeCurrentInsideTheOpeningSizeRequestGetsNoneOfTheEditorsObjects) {
  HostGl host;
  ASSERT_TRUE(host.Ready());
  ASSERT_EQ(host.ForeignObjects(), 0);
  // On a display of twice the density the opening asks for 500 x 320.
  EditorHarness h(1.0f, 2, [](ICanvas& g) {
    g.AttachBackground(new SwatchControl(IBox(0, 0, 250, 160), IArgb(255, 200, 40, 40)));
  });
  int requests = 0;
  uint32_t paintsInside = 0;
  bool hostCurrentAfterPaint = false;
  h.delegate.onResize = [&] {
    ++requests;
    host.MakeCurrent();
    UpdateWindow(h.Window());
    paintsInside = h.Editor()->PaintedFrames();
    hostCurrentAfterPaint = host.Current();
  };
  ASSERT_TRUE(h.Open());
  EXPECT_GT(requests, 0);
  EXPECT_GT(paintsInside, 0u) << "the editor painted inside the host's answer";
  EXPECT_TRUE(hostCurrentAfterPaint) << "and left the host's context current";
  EXPECT_TRUE(host.Current()) << "the host's context is current after the opening";
  ASSERT_TRUE(h.PumpUntilPainted(paintsInside + 1));
  const std::vector<Rgba8> picture = ReadMainFramebuffer(*h.Editor());
  EXPECT_EQ(picture.size(), 500u * 320u);
  const auto painted = std::count_if(picture.begin(), picture.end(),
                                     [](const Rgba8& p) { return p.A == 255 && std::abs(p.R - 200) <= 3; });
  EXPECT_EQ(painted, 500 * 320) << "every pixel of the editor's picture";
  host.MakeCurrent();
  EXPECT_EQ(host.ForeignObjects(), 0) << "with the editor open";
  h.Close();
  host.MakeCurrent();
  EXPECT_EQ(host.ForeignObjects(), 0) << "with the editor closed";
  EXPECT_EQ(host.Intact(), HostGl::kTextures);
}

} // namespace
} // namespace plugkit::canvas::test
