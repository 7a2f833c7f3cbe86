#include "api/vst3/IVST3View.h"

#include <cmath>
#include <cstring>

#include "api/vst3/IVST3Binding.h"
#include "api/vst3/IVST3HostKeys.h"
#include "graphics/ICanvas.h"
#include "pluginterfaces/base/smartpointer.h"

using namespace Steinberg;

namespace plugkit {

int32_t IVST3View::ScreenScaleOf(float factor) {
  if (!std::isfinite(factor) || factor <= 0.0f) return 0;
  const float rounded = std::round(factor);
  if (rounded < 1.0f) return 1;
  if (rounded > static_cast<float>(canvas::ICanvas::kMaxScreenScale)) return canvas::ICanvas::kMaxScreenScale;
  return static_cast<int32_t>(rounded);
}

IVST3View::IVST3View(IVST3Binding& plugin) : mPlugin(&plugin) { mPlugin->addRef(); }

IVST3View::~IVST3View() {
  // A host may release a view it never removed; its window must not outlive
  // it. The last release is a door of its own: the close may reach the host.
  if (mEditorOpen) {
    canvas::ICanvas::ICallScope call(*mPlugin);
    CloseEditor();
  }
  mPlugin->OnViewGone(*this);
  mPlugin->release();
}

// Every host call into the view that can reach the editor holds the view
// itself, the plug-in and the open editor until it returns: the host may
// remove and release the view, and release the plug-in, from inside.
class IVST3View::ICall {
public:
  explicit ICall(IVST3View& view) : mView(&view), mScope(*view.mPlugin) {}

private:
  IPtr<IVST3View> mView;  // let go of last
  canvas::ICanvas::ICallScope mScope;
};

tresult PLUGIN_API IVST3View::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (FUnknownPrivate::iidEqual(iid, IPlugViewContentScaleSupport::iid)) {
    addRef();
    *obj = static_cast<IPlugViewContentScaleSupport*>(this);
    return kResultOk;
  }
  return CPluginView::queryInterface(iid, obj);
}

tresult PLUGIN_API IVST3View::isPlatformTypeSupported(FIDString type) {
  return mPlugin->HasEditor() && type && std::strcmp(type, kPlatformTypeHWND) == 0 ? kResultOk : kResultFalse;
}

tresult PLUGIN_API IVST3View::attached(void* parent, FIDString type) {
  if (!mPlugin->HasEditor()) return kResultFalse;
  // Saying yes without opening anything would leave the host showing an
  // empty frame it believes holds the editor.
  if (!type || std::strcmp(type, kPlatformTypeHWND) != 0) return kResultFalse;
  if (!parent) return kInvalidArgument;
  ICall call(*this);
  // One editor, one window: a second attach (of this view or another one,
  // on this thread or another) while it is open would open the same
  // graphics twice. The open one stays where it is.
  if (mEditorOpen || mPlugin->EditorOpenOnAnotherThread()) return kResultFalse;
  // Closes that other threads left for this one, which it has not taken yet
  // (it did not pump in time), were asked for the editor open then: they go
  // before the editor counts as open here.
  mPlugin->RunEditorThreadWork();
  if (mPlugin->EditorGraphics()) return kResultFalse;

  // This view shows the editor from the start: the window asks for its size
  // while it opens, and the request belongs to this view's frame; the editor
  // opens at the content scale this view was given (IVST3Binding's
  // BuildEditorGraphics).
  mEditorOpen = true;
  mPlugin->OnViewShowsEditor(*this);
  if (!mPlugin->AttachEditor(parent)) {
    mEditorOpen = false;
    mPlugin->OnViewHidesEditor(*this);
    // A graphics object that was built but could not open its window goes
    // at once; nothing of a failed attach stays behind.
    if (mPlugin->EditorGraphics()) mPlugin->DetachEditor();
    return kResultFalse;
  }
  CPluginView::attached(parent, type);
  return kResultOk;
}

void IVST3View::CloseEditor() {
  // Cleared first: closing may make the host call removed again. The close
  // is done on the editor's thread, whichever thread this is, and tells the
  // plug-in there that no view shows the editor (IVST3Binding's
  // OnEditorHidden).
  mEditorOpen = false;
  mPlugin->DetachEditor();
}

tresult PLUGIN_API IVST3View::removed() {
  ICall call(*this);
  if (mEditorOpen) CloseEditor();
  return CPluginView::removed();
}

tresult PLUGIN_API IVST3View::onSize(ViewRect* newSize) {
  if (!newSize) return kInvalidArgument;
  ICall call(*this);
  CPluginView::onSize(newSize);
  if (mEditorOpen) mPlugin->TakeHostEditorSize(newSize->getWidth(), newSize->getHeight());
  return kResultTrue;
}

tresult PLUGIN_API IVST3View::getSize(ViewRect* size) {
  if (!size) return kInvalidArgument;
  if (!mPlugin->HasEditor()) return kResultFalse;
  *size = ViewRect(0, 0, mPlugin->EditorWidth(), mPlugin->EditorHeight());
  return kResultOk;
}

// Keys reach the editor only through the view that shows it.
tresult PLUGIN_API IVST3View::onKeyDown(char16 key, int16 keyCode, int16 modifiers) {
  if (!mEditorOpen) return kResultFalse;
  ICall call(*this);
  return mPlugin->OnHostKeyDown(TranslateHostKey(key, keyCode, modifiers)) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API IVST3View::onKeyUp(char16 key, int16 keyCode, int16 modifiers) {
  if (!mEditorOpen) return kResultFalse;
  ICall call(*this);
  return mPlugin->OnHostKeyUp(TranslateHostKey(key, keyCode, modifiers)) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API IVST3View::setContentScaleFactor(ScaleFactor factor) {
  const int32_t scale = ScreenScaleOf(factor);
  if (scale == 0) return kInvalidArgument;
  ICall call(*this);
  mHostScale = scale;
  canvas::ICanvas* graphics = mEditorOpen ? mPlugin->EditorGraphics() : nullptr;
  if (graphics) {
    // Held from now on: the window would otherwise go back to its display's
    // scale on its next tick.
    graphics->SetHostScreenScale(scale);
    graphics->ApplyScreenScale(scale);
  }
  return kResultOk;
}

} // namespace plugkit
