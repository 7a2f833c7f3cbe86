/*
 * Connects a plugin's editor delegate to a canvas-based editor window. The canvas is created
 * through a factory when the editor is attached and disposed when it is detached. Its width,
 * height and draw scale are remembered, so a reopened editor or a restored state gets the same
 * size back. Values, messages and MIDI from the plugin side reach controls by visiting every
 * control on the canvas and matching its id, its bound parameter indexes or its MIDI flag. The
 * hold, release and thread hooks do nothing here, and the thread check reports the editor thread.
 */
#include "graphics/ICanvasEditorDelegate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/IMidiShortMessage.h"
#include "core/IParam.h"
#include "core/IStateBuffer.h"
#include "graphics/ICanvas.h"
#include "graphics/IControl.h"

namespace plugkit::canvas {

namespace {

// Writes the low byte first whatever the machine's byte order; for example 0x01020304 becomes 04
// 03 02 01. The unsigned copy keeps the shifts defined for negative values.
void PutInt32LE(uint8_t* out, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

void PutFloat32LE(uint8_t* out, float value) {
  int32_t bits = 0;
  // The float's bit pattern is copied with memcpy rather than by casting pointers, so it is
  // written unchanged.
  std::memcpy(&bits, &value, sizeof(bits));
  PutInt32LE(out, bits);
}

} // namespace

ICanvasEditorDelegate::ICanvasEditorDelegate(int32_t paramCount) : IEditorDelegate(paramCount) {}

// The member is cleared before disposal, so anything reached during disposal finds no canvas.
ICanvasEditorDelegate::~ICanvasEditorDelegate() {
  ICanvas* graphics = mGraphics;
  mGraphics = nullptr;
  ICanvas::Dispose(graphics);
}

void* ICanvasEditorDelegate::AttachEditor(void* parentWindow) {
  if (!mGraphics) {
    mGraphics = BuildEditorGraphics();
    // A remembered size is applied only when all three parts are positive, so a size that was
    // never set leaves the canvas at its default.
    if (mGraphics && mStoredWidth > 0 && mStoredHeight > 0 && mStoredScale > 0.0f)
      mGraphics->ApplySize(mStoredWidth, mStoredHeight, mStoredScale);
  }
  if (!mGraphics) return nullptr;
  // Opening asks the host for the window's size, and the host may close the
  // editor in its answer.
  ICanvas::ICallScope call(mGraphics);
  return mGraphics->OpenEditorWindow(parentWindow);
}

void ICanvasEditorDelegate::DetachEditor() {
  // Guards against re-entry: a detach reached again from OnEditorHidden or from disposal returns
  // at once.
  if (mClosing) return;
  mClosing = true;
  OnEditorHidden();
  if (mGraphics) {
    mStoredWidth = mGraphics->Width();
    mStoredHeight = mGraphics->Height();
    mStoredScale = mGraphics->DrawScale();
    // Cleared first: what the close reaches (the host, answering the end of
    // a gesture) finds the editor closed, and an editor opened meanwhile
    // is a new one.
    ICanvas* graphics = mGraphics;
    mGraphics = nullptr;
    ICanvas::Dispose(graphics);
  }
  mClosing = false;
}

void ICanvasEditorDelegate::HoldForEditorCall() {}
void ICanvasEditorDelegate::ReleaseEditorHold() {}
bool ICanvasEditorDelegate::OnEditorThread() const { return true; }
void ICanvasEditorDelegate::RunEditorThreadWork() {}

bool ICanvasEditorDelegate::TryHoldForEditorCall() {
  HoldForEditorCall();
  return true;
}

bool ICanvasEditorDelegate::OpenHostContextMenu(IControl& /*control*/, IPopupMenu& /*menu*/, float /*x*/,
                                                float /*y*/) {
  return false;
}

bool ICanvasEditorDelegate::OnHostKeyDown(const IKeyStroke& key) {
  if (!mGraphics) return false;
  float x = -1.0f, y = -1.0f;
  // When the pointer position is unavailable, both coordinates are reported as -1.
  if (!mGraphics->QueryPointerPosition(x, y)) x = y = -1.0f;
  return mGraphics->OnKeyDown(x, y, key);
}

bool ICanvasEditorDelegate::OnHostKeyUp(const IKeyStroke& key) {
  if (!mGraphics) return false;
  float x = -1.0f, y = -1.0f;
  if (!mGraphics->QueryPointerPosition(x, y)) x = y = -1.0f;
  return mGraphics->OnKeyUp(x, y, key);
}

void ICanvasEditorDelegate::PushControlValue(int32_t controlTag, double normalisedValue) {
  // Every control whose id matches receives the value in bound slot 0, so several controls may
  // share one tag.
  if (!mGraphics || controlTag < 0) return;
  mGraphics->VisitControls([&](IControl& control) {
    if (control.ControlId() == controlTag) control.TakeValueFromDelegate(normalisedValue, 0);
  });
}

void ICanvasEditorDelegate::PushControlMessage(int32_t controlTag, int32_t messageTag, int32_t size,
                                               const void* data) {
  if (!mGraphics || controlTag < 0) return;
  mGraphics->VisitControls([&](IControl& control) {
    if (control.ControlId() == controlTag) control.OnDelegateMessage(messageTag, size, data);
  });
}

void ICanvasEditorDelegate::PushMidiToEditor(const IMidiShortMessage& message) {
  if (mGraphics) {
    mGraphics->VisitControls([&](IControl& control) {
      if (control.TakesMidi()) control.OnMidiFromDelegate(message);
    });
  }
  OnMidiForEditor(message);
}

void ICanvasEditorDelegate::PushParamValue(int32_t index, double value, bool isNormalised) {
  // A NaN value or a negative index reaches no control, but OnParamChangeForEditor below is still
  // called.
  if (mGraphics && index >= 0 && !std::isnan(value)) {
    bool known = true;
    if (!isNormalised) {
      const IParam* param = GetParam(index);
      known = param != nullptr;
      // A plain value is converted through its parameter; for an unknown index, no control is
      // updated.
      if (param) value = param->ToNormalised(value);
    }
    if (known) {
      mGraphics->VisitControls([&](IControl& control) {
        // A control may bind several parameters, so the slot k that matched is passed along with
        // the value.
        for (int32_t k = 0; k < control.BoundValueCount(); ++k)
          if (control.ParamIndexAt(k) == index) control.TakeValueFromDelegate(value, k);
      });
    }
  }
  OnParamChangeForEditor(index, IChangeSource::EditorDelegate);
}

bool ICanvasEditorDelegate::SerializeEditorSize(IStateBuffer& chunk) const {
  // With no canvas open, the size remembered at the last detach or restore is written instead.
  int32_t width = mStoredWidth, height = mStoredHeight;
  float scale = mStoredScale;
  if (mGraphics) {
    width = mGraphics->Width();
    height = mGraphics->Height();
    scale = mGraphics->DrawScale();
  }
  // One append, so a chunk that cannot grow is left without a partial record.
  uint8_t record[kEditorSizeBytes];
  PutInt32LE(record, width);
  PutInt32LE(record + 4, height);
  PutFloat32LE(record + 8, scale);
  return chunk.Append(record, kEditorSizeBytes);
}

// Returns the position just past the 12-byte record, or -1 if the record is rejected. The record
// is accepted only when the final read position is non-negative and every part is in range.
int32_t ICanvasEditorDelegate::UnserializeEditorSize(const IStateBuffer& chunk, int32_t position) {
  int32_t width = 0, height = 0;
  float scale = 0.0f;
  int32_t pos = chunk.ReadInt32(position, &width);
  pos = chunk.ReadInt32(pos, &height);
  pos = chunk.ReadFloat32(pos, &scale);
  // A short or damaged record leaves the remembered size alone rather than
  // replacing part of it with zeros.
  if (pos < 0 || width < 0 || height < 0 || !std::isfinite(scale) || scale < 0.0f) return -1;
  if (!mGraphics) {
    mStoredWidth = width;
    mStoredHeight = height;
    mStoredScale = scale;
  } else if (width > 0 && height > 0 && scale > 0.0f) {
    mGraphics->ApplySize(width, height, scale);
  }
  return pos;
}

void ICanvasEditorDelegate::ApplyHostScale(float scale) {
  // Written as !(scale > 0.0f) so that NaN is also rejected. After limiting, 1.6 rounds to 2 and
  // 1.4 rounds to 1.
  if (!mGraphics || !(scale > 0.0f) || !std::isfinite(scale)) return;
  // Limited before rounding so the conversion to an integer stays defined.
  const float limited = std::min(scale, static_cast<float>(ICanvas::kMaxScreenScale));
  mGraphics->ApplyScreenScale(static_cast<int32_t>(std::lround(limited)));
}

ICanvas* ICanvasEditorDelegate::BuildEditorGraphics() {
  // Without a factory no canvas is built, and AttachEditor returns nullptr.
  return mGraphicsFactory ? mGraphicsFactory() : nullptr;
}

void ICanvasEditorDelegate::RunEditorLayout(ICanvas* graphics) {
  // The layout callback runs only when both a canvas and a callback are present.
  if (graphics && mEditorLayout) mEditorLayout(graphics);
}

} // namespace plugkit::canvas
