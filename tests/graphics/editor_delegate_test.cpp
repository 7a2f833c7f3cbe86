/*
 * Tests the editor delegate: opening and closing the editor through a graphics factory, routing
 * parameter values, control values, messages, MIDI, host keys and host scale into the open
 * editor's controls, and writing and reading the editor's size record in a state chunk. The
 * fixture installs a factory that builds RecordingCanvas objects journalling into the delegate, so
 * the order of "hidden", "close" and "destroy" entries shows how an editor ended. Most tests call
 * Open, adopt ProbeControls with Add, push something through the delegate, then read what each
 * control received.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/IStateBuffer.h"
#include "graphics/ICanvas.h"
#include "graphics/ICanvasEditorDelegate.h"
#include "graphics/IControl.h"
#include "graphics/records/IKeyStroke.h"
#include "tests/graphics/control_fixture.h"

namespace plugkit::canvas::control_test {
namespace {

// A delegate whose factory builds recording canvases, counting builds and
// destructions, and whose layout (when a test runs it) adds three controls.
class EditorDelegate : public ::testing::Test {
protected:
  // The factory runs on each attach that has no canvas, and copies openAnswer at build time, so a
  // test must set openAnswer before attaching.
  void SetUp() override {
    delegate.SetGraphicsFactory([this]() -> ICanvas* {
      ++built;
      auto* canvas = new RecordingCanvas(&delegate, &delegate.journal);
      canvas->openAnswer = openAnswer;
      return canvas;
    });
  }
  // The cast holds only while the factory builds RecordingCanvas objects; after a detach
  // EditorGraphics gives nullptr, and so does this.
  RecordingCanvas* Canvas() const { return static_cast<RecordingCanvas*>(delegate.EditorGraphics()); }
  // Opens the editor and adopts controls as a layout would.
  RecordingCanvas& Open() {
    // A null parent is enough here: the tests only need the canvas and the controls adopted into
    // it, not a native window.
    delegate.AttachEditor(nullptr);
    return *Canvas();
  }
  // The default id -1 leaves the control untagged, and pushes by control id never reach untagged
  // controls.
  ProbeControl* Add(RecordingCanvas& canvas, int32_t paramIndex, int32_t id = -1) {
    auto* c = static_cast<ProbeControl*>(canvas.AdoptControl(new ProbeControl(IBox(0, 0, 10, 10), paramIndex)));
    c->SetControlId(id);
    return c;
  }

  // Counts torn-down canvases from the journal, e.g. 1 after a single detach of one opened editor.
  int Destroyed() const {
    int n = 0;
    for (const std::string& entry : delegate.journal) n += entry == "destroy";
    return n;
  }

  RecordingDelegate delegate;
  // Counts factory calls, so a test can tell a reused canvas (count unchanged) from a rebuilt one.
  int built = 0;
  // Each new canvas returns this from its open, and AttachEditor passes it back as the native
  // view.
  void* openAnswer = nullptr;
};

TEST_F(EditorDelegate, AttachAndDetachWithoutAPlatform) {
  int parent = 0;
  EXPECT_EQ(delegate.AttachEditor(&parent), nullptr);  // no window can open
  ASSERT_NE(Canvas(), nullptr);
  // opened records every parent passed in; the second attach below adds a second entry without a
  // second build.
  EXPECT_EQ(Canvas()->opened, std::vector<void*>{&parent});
  EXPECT_EQ(built, 1);
  // Nothing was remembered, so nothing was re-applied.
  EXPECT_EQ(Canvas()->sizeAtOpen.width, 250);
  EXPECT_EQ(Canvas()->sizeAtOpen.scale, 1.0f);

  // Attaching again reuses the graphics object.
  delegate.AttachEditor(&parent);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(Canvas()->opened.size(), 2u);

  // Adopting a control writes nothing to the journal, so the three entries after the detach come
  // from the teardown alone, in that order.
  Add(*Canvas(), RecordingDelegate::kGain);
  EXPECT_TRUE(delegate.journal.empty());
  delegate.DetachEditor();
  EXPECT_EQ(delegate.journal, (std::vector<std::string>{"hidden", "close", "destroy"}));
  EXPECT_EQ(delegate.EditorGraphics(), nullptr);
  // The detach stores the closing canvas's size and scale, here the default 250 x 160 at 1.0.
  EXPECT_EQ(delegate.StoredEditorWidth(), 250);
  EXPECT_EQ(delegate.StoredEditorHeight(), 160);
  EXPECT_EQ(delegate.StoredEditorScale(), 1.0f);

  // Closing a closed editor only runs the hook.
  delegate.DetachEditor();
  // With no canvas left there is nothing to close or destroy, so only "hidden" is added.
  EXPECT_EQ(delegate.journal, (std::vector<std::string>{"hidden", "close", "destroy", "hidden"}));
}

TEST_F(EditorDelegate, AttachAnswersTheNativeView) {
  int view = 0;
  openAnswer = &view;
  EXPECT_EQ(delegate.AttachEditor(nullptr), &view);
}

TEST_F(EditorDelegate, WithoutAFactoryThereIsNoEditor) {
  delegate.SetGraphicsFactory(nullptr);
  // A null factory yields no canvas, yet the detach still runs the hidden hook once.
  EXPECT_EQ(delegate.AttachEditor(nullptr), nullptr);
  EXPECT_EQ(delegate.EditorGraphics(), nullptr);
  delegate.DetachEditor();
  EXPECT_EQ(delegate.hidden, 1);
}

TEST_F(EditorDelegate, ReopensAtTheRememberedSizeAndScale) {
  // The size applied while open is stored at the detach; the second attach builds a new canvas
  // (built becomes 2) and opens it at 375 x 240, scale 1.5.
  Open().ApplySize(375, 240, 1.5f);
  delegate.DetachEditor();
  EXPECT_EQ(Destroyed(), 1);

  delegate.AttachEditor(nullptr);
  ASSERT_NE(Canvas(), nullptr);
  EXPECT_EQ(built, 2);
  EXPECT_EQ(Canvas()->sizeAtOpen.width, 375);
  EXPECT_EQ(Canvas()->sizeAtOpen.height, 240);
  EXPECT_EQ(Canvas()->sizeAtOpen.scale, 1.5f);
}

TEST_F(EditorDelegate, ASecondDetachDuringTheFirstReturnsAtOnce) {
  struct Reentrant : RecordingDelegate {
    // Detaching again from inside the hidden hook must return at once: the journal holds each
    // teardown step only once.
    void OnEditorHidden() override {
      RecordingDelegate::OnEditorHidden();
      DetachEditor();
    }
  } reentrant;
  reentrant.SetGraphicsFactory([&]() -> ICanvas* { return new RecordingCanvas(&reentrant, &reentrant.journal); });
  reentrant.AttachEditor(nullptr);
  reentrant.DetachEditor();
  EXPECT_EQ(reentrant.journal, (std::vector<std::string>{"hidden", "close", "destroy"}));
  EXPECT_EQ(reentrant.EditorGraphics(), nullptr);
}

TEST_F(EditorDelegate, DeletingTheDelegateDeletesAnOpenEditor) {
  std::vector<std::string> journal;
  {
    RecordingDelegate owner;
    // The canvas journals into a local vector that outlives owner, so its close and destroy stay
    // visible after the destructor has run.
    owner.SetGraphicsFactory([&]() -> ICanvas* { return new RecordingCanvas(&owner, &journal); });
    owner.AttachEditor(nullptr);
    static_cast<RecordingCanvas*>(owner.EditorGraphics())
        ->AdoptControl(new ProbeControl(IBox(0, 0, 5, 5), RecordingDelegate::kGain));
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"close", "destroy"})) << "ended as every editor ends";
}

TEST_F(EditorDelegate, ParameterValuesReachEverySlotBoundToTheParameter) {
  RecordingCanvas& canvas = Open();
  ProbeControl* a = Add(canvas, RecordingDelegate::kGain);
  ProbeControl* b = Add(canvas, RecordingDelegate::kLevel);
  // b then has three slots: slot 0 bound to kLevel, slots 1 and 2 to kGain; a kGain push must
  // reach slots 1 and 2 and leave slot 0 at 0.
  ASSERT_TRUE(b->AddBoundValue(RecordingDelegate::kGain));
  ASSERT_TRUE(b->AddBoundValue(RecordingDelegate::kGain));
  ProbeControl* unbound = Add(canvas, -1);

  struct Case {
    int32_t index;
    double value;
    bool normalised;
    double want;  // in every slot bound to kGain
  } cases[] = {
      {RecordingDelegate::kGain, 50.0, false, 0.5},   // real values are normalised
      {RecordingDelegate::kGain, 0.25, true, 0.25},
      {RecordingDelegate::kGain, 250.0, false, 1.0},  // clamped to the range
  };
  for (const Case& k : cases) {
    // Real values are normalised and clamped: 50 gives 0.5, 250 gives 1.0, while a normalised 0.25
    // passes as is.
    delegate.PushParamValue(k.index, k.value, k.normalised);
    EXPECT_EQ(a->ValueAt(0), k.want) << k.value;
    EXPECT_EQ(b->ValueAt(1), k.want) << k.value;
    EXPECT_EQ(b->ValueAt(2), k.want) << k.value;
    EXPECT_EQ(b->ValueAt(0), 0.0) << k.value;
  }
  // A quantised parameter is rounded to its step first.
  ProbeControl* mode = Add(canvas, RecordingDelegate::kMode);
  // The real 1.4 is first rounded to the parameter's step, and the rounded value normalises to
  // 0.5.
  delegate.PushParamValue(RecordingDelegate::kMode, 1.4, false);
  EXPECT_EQ(mode->ValueAt(0), 0.5);

  // Nothing addresses unbound slots, unknown parameters or NaN.
  const size_t before = a->pushes.size() + b->pushes.size();
  delegate.PushParamValue(-1, 0.7, true);
  delegate.PushParamValue(99, 7.0, false);
  delegate.PushParamValue(RecordingDelegate::kGain, std::numeric_limits<double>::quiet_NaN(), true);
  EXPECT_TRUE(unbound->pushes.empty());
  EXPECT_EQ(a->pushes.size() + b->pushes.size(), before);

  // Pushes never reach the host, and the editor hook always runs.
  EXPECT_TRUE(delegate.calls.empty());
  // Seven hook calls: three table cases, one kMode push and the three ignored pushes, so the hook
  // runs even for index -1, index 99 and NaN.
  ASSERT_EQ(delegate.editorChanges.size(), 7u);
  EXPECT_EQ(delegate.editorChanges.back().index, RecordingDelegate::kGain);
  for (const auto& change : delegate.editorChanges) EXPECT_EQ(change.source, IChangeSource::EditorDelegate);
}

TEST_F(EditorDelegate, PushesWithoutAnEditorOnlyRunTheHooks) {
  // With no editor the pushes only reach the delegate's hooks, and both key calls answer false.
  delegate.PushParamValue(RecordingDelegate::kGain, 0.5, true);
  EXPECT_EQ(delegate.editorChanges.size(), 1u);
  IMidiShortMessage note;
  note.status = 0x90;
  delegate.PushMidiToEditor(note);
  EXPECT_EQ(delegate.midi, std::vector<uint8_t>{0x90});
  delegate.PushControlValue(1, 0.5);
  delegate.PushControlMessage(1, 2, 0, nullptr);
  IKeyStroke key;
  EXPECT_FALSE(delegate.OnHostKeyDown(key));
  EXPECT_FALSE(delegate.OnHostKeyUp(key));
  delegate.ApplyHostScale(2.0f);
}

TEST_F(EditorDelegate, ControlValuesAndMessagesGoByControlId) {
  RecordingCanvas& canvas = Open();
  // first and second share id 3; a value pushed by id lands in slot 0 of each, never in the extra
  // slot second adds.
  ProbeControl* first = Add(canvas, RecordingDelegate::kGain, 3);
  ProbeControl* second = Add(canvas, -1, 3);
  ASSERT_TRUE(second->AddBoundValue(-1));
  ProbeControl* other = Add(canvas, -1, 4);
  ProbeControl* untagged = Add(canvas, -1);

  delegate.PushControlValue(-1, 0.9);
  EXPECT_TRUE(untagged->pushes.empty());
  delegate.PushControlValue(3, 0.4);
  EXPECT_EQ(first->ValueAt(0), 0.4);
  EXPECT_EQ(second->ValueAt(0), 0.4);  // always slot 0
  EXPECT_EQ(second->ValueAt(1), 0.0);
  EXPECT_TRUE(other->pushes.empty());
  EXPECT_TRUE(delegate.calls.empty());

  const char payload[5] = "abcd";
  // Id -1 addresses no control, so only the message to id 4 is delivered, to other alone.
  delegate.PushControlMessage(-1, 7, 5, payload);
  delegate.PushControlMessage(4, 7, 5, payload);
  EXPECT_TRUE(first->messages.empty());
  ASSERT_EQ(other->messages.size(), 1u);
  // The delivered record carries the message tag as ParamIndex and the data size as Value: 7 and
  // 5.
  EXPECT_EQ(other->messages[0].ParamIndex, 7);
  EXPECT_EQ(other->messages[0].Value, 5.0);
  EXPECT_TRUE(untagged->messages.empty());
}

TEST_F(EditorDelegate, MidiGoesToTheControlsThatTakeIt) {
  RecordingCanvas& canvas = Open();
  ProbeControl* deaf = Add(canvas, -1);
  ProbeControl* ear = Add(canvas, -1);
  // Only controls that take MIDI get the message; the delegate's own hook sees it too, whether or
  // not a control took it.
  ear->SetTakesMidi(true);
  IMidiShortMessage m;
  m.status = 0xB0;
  delegate.PushMidiToEditor(m);
  EXPECT_TRUE(deaf->midi.empty());
  EXPECT_EQ(ear->midi, std::vector<uint8_t>{0xB0});
  EXPECT_EQ(delegate.midi, std::vector<uint8_t>{0xB0});
}

TEST_F(EditorDelegate, HostKeysGoToTheControlUnderThePointer) {
  struct KeyControl : ProbeControl {
    using ProbeControl::ProbeControl;
    // Records where each key arrived and handles only 'A', so the key-down answer reports whether
    // this control took the key.
    bool OnKeyStroke(float x, float y, const IKeyStroke& key) override {
      at.push_back({x, y});
      return key.VirtualKey == 'A';
    }
    bool OnKeyStrokeEnd(float, float, const IKeyStroke&) override { return true; }
    std::vector<std::pair<float, float>> at;
  };
  RecordingCanvas& canvas = Open();
  canvas.AdoptControl(new ProbeControl(IBox(0, 0, 250, 160)));  // background-like, index 0
  auto* keys = static_cast<KeyControl*>(canvas.AdoptControl(new KeyControl(IBox(50, 50, 100, 100))));
  std::vector<bool> handlerSaw;
  canvas.SetKeyHandler([&](const IKeyStroke&, bool isUp) {
    handlerSaw.push_back(isUp);
    return true;
  });

  IKeyStroke a;
  a.VirtualKey = 'A';
  canvas.pointerKnown = true;
  canvas.pointerX = 60;
  canvas.pointerY = 70;
  // The pointer at 60,70 lies inside KeyControl's box, so it receives the key at those coordinates
  // and the canvas key handler is not asked.
  EXPECT_TRUE(delegate.OnHostKeyDown(a));
  ASSERT_EQ(keys->at.size(), 1u);
  EXPECT_EQ(keys->at[0], std::make_pair(60.0f, 70.0f));
  EXPECT_TRUE(handlerSaw.empty());
  EXPECT_TRUE(delegate.OnHostKeyUp(a));

  // Where the pointer is unknown no control is under it: the handler answers.
  canvas.pointerKnown = false;
  // With the pointer unknown no control is hit, so the key handler answers instead and records a
  // key-down (false).
  EXPECT_TRUE(delegate.OnHostKeyDown(a));
  EXPECT_EQ(keys->at.size(), 1u);
  EXPECT_EQ(handlerSaw, std::vector<bool>{false});
}

TEST_F(EditorDelegate, HostScaleIsRoundedAndBounded) {
  RecordingCanvas& canvas = Open();
  struct Case {
    float host;
    int32_t want;
  } cases[] = {{2.4f, 2}, {1.5f, 2}, {0.0f, 2}, {-3.0f, 2}, {std::nanf(""), 2},
               {1.0e30f, ICanvas::kMaxScreenScale}, {1.0f, 1}};
  // The cases run in order on one canvas: 0, -3 and NaN expect the 2 already set by the earlier
  // cases, and 1e30 is bounded to kMaxScreenScale.
  for (const Case& k : cases) {
    delegate.ApplyHostScale(k.host);
    EXPECT_EQ(canvas.ScreenScale(), k.want) << k.host;
  }
}

// ---- Editor size in the state chunk ----

std::vector<uint8_t> Bytes(const IStateBuffer& chunk) {
  return std::vector<uint8_t>(chunk.Bytes(), chunk.Bytes() + chunk.Size());
}

IStateBuffer Record(int32_t width, int32_t height, float scale) {
  IStateBuffer chunk;
  // Returns the record rather than asserting, so the check uses EXPECT; the record is 12 bytes:
  // width, height, scale.
  EXPECT_TRUE(chunk.AppendInt32(width) && chunk.AppendInt32(height) && chunk.AppendFloat32(scale));
  return chunk;
}

TEST_F(EditorDelegate, EditorSizeIsWrittenLittleEndian) {
  IStateBuffer closed;
  EXPECT_TRUE(delegate.SerializeEditorSize(closed));
  EXPECT_EQ(Bytes(closed), std::vector<uint8_t>(12, 0));  // nothing remembered yet

  Open().ApplySize(375, 240, 1.5f);
  IStateBuffer open;
  ASSERT_TRUE(open.AppendUInt8(0xEE));
  EXPECT_TRUE(delegate.SerializeEditorSize(open));
  // After the leading 0xEE: 375 is 0x177 written 77 01 00 00, 240 is F0 00 00 00, and 1.5f is
  // 0x3FC00000 written 00 00 C0 3F.
  const std::vector<uint8_t> want = {0xEE, 0x77, 0x01, 0, 0, 0xF0, 0, 0, 0, 0x00, 0x00, 0xC0, 0x3F};
  EXPECT_EQ(Bytes(open), want);

  // Closed again: the remembered values.
  delegate.DetachEditor();
  IStateBuffer remembered;
  EXPECT_TRUE(delegate.SerializeEditorSize(remembered));
  EXPECT_EQ(Bytes(remembered), std::vector<uint8_t>(want.begin() + 1, want.end()));

  // A chunk that cannot grow keeps no partial record.
  IStateBuffer full;
  // With room for 8 bytes the 12-byte record fails, and the buffer is left at size 0 rather than
  // holding the first fields.
  full.SetSizeLimit(8);
  EXPECT_FALSE(delegate.SerializeEditorSize(full));
  EXPECT_EQ(full.Size(), 0);
}

TEST_F(EditorDelegate, EditorSizeReadWhileClosedIsRememberedForTheNextOpen) {
  IStateBuffer chunk;
  ASSERT_TRUE(chunk.AppendInt32(-77));
  IStateBuffer rec = Record(300, 200, 1.25f);
  ASSERT_TRUE(chunk.Append(rec.Bytes(), rec.Size()));
  // Reading at position 4 returns 16, the position just past the 12-byte record that follows the
  // four leading bytes.
  EXPECT_EQ(delegate.UnserializeEditorSize(chunk, 4), 16);
  EXPECT_EQ(delegate.StoredEditorWidth(), 300);
  EXPECT_EQ(delegate.StoredEditorHeight(), 200);
  EXPECT_EQ(delegate.StoredEditorScale(), 1.25f);
  delegate.AttachEditor(nullptr);
  EXPECT_EQ(Canvas()->sizeAtOpen.width, 300);
  EXPECT_EQ(Canvas()->sizeAtOpen.scale, 1.25f);
}

// Short or damaged records are refused whole: -1 and nothing changes.
TEST_F(EditorDelegate, BadEditorSizeRecordsChangeNothing) {
  IStateBuffer good = Record(300, 200, 1.25f);
  // Reading good first stores 300 x 200 at 1.25, the values every refused case below must leave in
  // place.
  ASSERT_EQ(delegate.UnserializeEditorSize(good, 0), 12);

  IStateBuffer eightLeft;
  ASSERT_TRUE(eightLeft.AppendInt32(400) && eightLeft.AppendInt32(300));
  IStateBuffer nanScale = Record(400, 300, std::nanf(""));
  IStateBuffer infScale = Record(400, 300, std::numeric_limits<float>::infinity());
  IStateBuffer negative = Record(-400, 300, 1.0f);
  IStateBuffer negativeScale = Record(400, 300, -1.0f);
  struct Case {
    const IStateBuffer* chunk;
    int32_t position;
  } cases[] = {{&eightLeft, 0}, {&nanScale, 0}, {&infScale, 0}, {&negative, 0},
               {&negativeScale, 0}, {&good, -1}, {&good, 4}, {&good, 12}};
  for (const Case& k : cases) {
    // Refused: only 8 bytes left, a NaN, infinite or negative scale, a negative width, and
    // positions -1, 4 and 12, which leave too few bytes.
    EXPECT_EQ(delegate.UnserializeEditorSize(*k.chunk, k.position), -1);
    EXPECT_EQ(delegate.StoredEditorWidth(), 300);
    EXPECT_EQ(delegate.StoredEditorHeight(), 200);
    EXPECT_EQ(delegate.StoredEditorScale(), 1.25f);
  }

  // Open: a bad record does not resize the editor either.
  RecordingCanvas& canvas = Open();
  // The open canvas keeps its 300 x 1.25 from the open, since the NaN record is refused before
  // anything is applied.
  EXPECT_EQ(delegate.UnserializeEditorSize(nanScale, 0), -1);
  EXPECT_EQ(canvas.Width(), 300);
  EXPECT_EQ(canvas.DrawScale(), 1.25f);
}

TEST_F(EditorDelegate, EditorSizeReadWhileOpenIsApplied) {
  RecordingCanvas& canvas = Open();
  IStateBuffer rec = Record(400, 300, 0.75f);
  // While open, a good record resizes the canvas at once and returns 12, the position after the
  // record.
  EXPECT_EQ(delegate.UnserializeEditorSize(rec, 0), 12);
  EXPECT_EQ(canvas.Width(), 400);
  EXPECT_EQ(canvas.Height(), 300);
  EXPECT_EQ(canvas.DrawScale(), 0.75f);

  // A record of zeros (nothing was remembered) leaves the open editor alone.
  IStateBuffer zeros = Record(0, 0, 0.0f);
  // An all-zero record is read (12 is returned) but is not applied to the open editor.
  EXPECT_EQ(delegate.UnserializeEditorSize(zeros, 0), 12);
  EXPECT_EQ(canvas.Width(), 400);
  EXPECT_EQ(canvas.DrawScale(), 0.75f);
}

} // namespace
} // namespace plugkit::canvas::control_test
