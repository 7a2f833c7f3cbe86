// The dispatcher's answers, and what they change.

#include <cmath>
#include <cstring>
#include <string>

#include "tests/api/vst2/vst2_fixture.h"

namespace vst2test {
namespace {

using plugkit::IParamFlag;
using plugkit::IParamKind;

// A host buffer of `capacity` bytes followed by a guard area, so that a copy
// that writes past the published size shows.
struct GuardedText {
  // Every byte starts as '#', so any byte the dispatcher writes at or past size breaks
  // GuardIntact. The capacity must not exceed the 256 bytes of the array.
  explicit GuardedText(int32_t capacity) : size(capacity) { std::memset(bytes, '#', sizeof bytes); }
  char* data() { return bytes; }
  // Reads at most size bytes. A copy that leaves out its NUL yields all size bytes, which no
  // expected text of capacity - 1 bytes matches, so a missing terminator fails as well.
  std::string Text() const { return std::string(bytes, ::strnlen(bytes, static_cast<size_t>(size))); }
  bool GuardIntact() const {
    // Only the bytes from the published size to the end of the array are checked; those inside the
    // buffer may hold anything the call wrote.
    for (size_t i = static_cast<size_t>(size); i < sizeof bytes; ++i)
      if (bytes[i] != '#') return false;
    return true;
  }
  int32_t size;
  char bytes[256];
};

// One text the dispatcher publishes: the opcode and index that ask for it,
// the size of the host's buffer, and the text the host should find there.
struct PublishedText {
  int32_t opcode;
  int32_t index;
  // The byte count handed to GuardedText; each case pairs it with the buffer-size constant the VST
  // 2 interface gives that opcode.
  int32_t capacity;
  std::string text;
};

// Asks for the text into a guarded buffer of its size. opt is 0.5 for every
// call: the host extension that displays a value takes it as the value, the
// other opcodes ignore it.
template <typename Plugin>
void ExpectPublished(InProcess<Plugin>& p, const PublishedText& c) {
  // Names the case in any failure, since the calling loops run many cases through this one pair of
  // expectations.
  SCOPED_TRACE(testing::Message() << "opcode " << c.opcode << " index " << c.index);
  GuardedText buffer(c.capacity);
  p.Dispatch(c.opcode, c.index, 0, buffer.data(), 0.5f);
  EXPECT_EQ(buffer.Text(), c.text);
  EXPECT_TRUE(buffer.GuardIntact());
}

TEST(Dispatcher, FixedAnswersAndUnknownOpcodes) {
  InProcess<TProbe> p;
  const struct {
    int32_t opcode;
    intptr_t answer;
  } cases[] = {
      {effGetVstVersion, 2400},
      {effIdentify, VstFourCC('N', 'v', 'E', 'f')},
      {effGetVendorVersion, 10000},
      {effGetPlugCategory, kPlugCategEffect},
      {effGetTailSize, 0},
      {effGetProgram, 0},
      {effGetVu, 0},
      {effEditIdle, 0},
      {effGetNumProgramCategories, 0},
      {effSetBypass, 0},
      {effKeysRequired, 0},
      {effGetMidiProgramName, 0},
      {effEndSetProgram, 0},
      {effShellGetNextPlugin, 0},
      {effSetProcessPrecision, 0},
      {1000, 0},
      {-1, 0},
  };
  // Each opcode goes out with zero index, value and pointer. Opcodes 1000 and -1, which the
  // plug-in does not know, answer 0 like the fixed zeros above.
  for (const auto& c : cases) EXPECT_EQ(p.Dispatch(c.opcode), c.answer) << "opcode " << c.opcode;

  // No object behind the record, or no record at all.
  EXPECT_EQ(IVST2Binding::VSTDispatcher(nullptr, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
  // A copy of the real record whose object is null, so the dispatcher and the parameter getter are
  // reached with a record that leads to no plug-in; both answer 0.
  AEffect orphan = *p.effect;
  orphan.object = nullptr;
  EXPECT_EQ(IVST2Binding::VSTDispatcher(&orphan, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(IVST2Binding::EffectGetParameter(&orphan, 0), 0.0f);
}

TEST(Dispatcher, PublishesTheProductsTexts) {
  InProcess<TProbe> p;
  p.Start();
  // Mix displays "100" because that is its present value: the 0.5 opt that ExpectPublished passes
  // is ignored by effGetParamDisplay.
  const PublishedText cases[] = {
      {effGetParamName, 0, kVstMaxParamStrLen, "Coarse"},
      {effGetParamName, 2, kVstMaxParamStrLen, "Mix"},
      {effGetParamLabel, 1, kVstMaxParamStrLen, "Cents"},
      {effGetParamLabel, 2, kVstMaxParamStrLen, "%"},
      {effGetParamDisplay, 2, kVstMaxParamStrLen, "100"},
      {effGetEffectName, 0, kVstMaxEffectNameLen, "Tessivo"},
      {effGetVendorString, 0, kVstMaxVendorStrLen, "Corvath"},
      {effGetProductString, 0, kVstMaxProductStrLen, ""},
      {effGetProgramName, 0, kVstMaxProgNameLen, "Default"},
      {effGetProgramNameIndexed, 6, kVstMaxProgNameLen, "Octave down (mixed)"},
  };
  for (const PublishedText& c : cases) ExpectPublished(p, c);

  // Out of range or without a buffer: nothing written, 0.
  GuardedText untouched(kVstMaxParamStrLen);
  // Index 3 is one past parameters 0 to 2, so nothing is written and the first byte is still the
  // '#' fill.
  EXPECT_EQ(p.Dispatch(effGetParamName, 3, 0, untouched.data()), 0);
  EXPECT_EQ(p.Dispatch(effGetParamDisplay, -1, 0, untouched.data()), 0);
  EXPECT_EQ(untouched.bytes[0], '#');
  // No buffer at all: the call answers 0.
  EXPECT_EQ(p.Dispatch(effGetEffectName), 0);
  // Unlike the refusals above, the out-of-range indexed program name answers 0 yet leaves an empty
  // text in the buffer, which the next expectation checks. Index 7 is one past the last program,
  // 6.
  EXPECT_EQ(p.Dispatch(effGetProgramNameIndexed, 7, 0, untouched.data()), 0);
  EXPECT_EQ(untouched.Text(), "");
  EXPECT_EQ(p.Dispatch(effGetProgramNameIndexed, 3, 0, untouched.data()), 1);
}

// A plug-in whose every published text is longer than any host buffer.
const std::string kLongText =
    "A text longer than every buffer a host hands over: 0123456789 abcdefghijklmnopqrstuvwxyz "
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";

// Only the MIDI key label is overridden here; the long names come through Descriptor, which must
// be assigned to NextDescriptor before the InProcess object is made.
class TLongTexts : public TBareBinding {
public:
  explicit TLongTexts(audioMasterCallback host) : TBareBinding(host) {}
  bool GetMidiKeyLabel(int32_t /*key*/, plugkit::IStringBuffer& text) override {
    return text.Assign(kLongText.c_str());
  }

  static IPluginDescriptor Descriptor() {
    IPluginDescriptor d = PlainDescriptor();
    // One assignment chain points the plug-in, product and maker names at the same long text, so
    // every name opcode gets a text longer than its buffer.
    d.pluginName = d.productName = d.makerName = kLongText.c_str();
    return d;
  }
};

// A text field of a host record, read no further than the field.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  // strnlen is bounded by N, so a field filled without a NUL is read as its N bytes and the read
  // never runs into the next field.
  return std::string(field, ::strnlen(field, N));
}

// Every text the dispatcher publishes, each made longer than its buffer, is
// cut to the buffer's size with its NUL, and nothing behind the buffer is
// touched. The texts the parameter keeps are themselves cut to their 31- and
// 32-byte fields; the rest reach the dispatcher whole.
TEST(Dispatcher, TextsStayInsideThePublishedBuffers) {
  // Assigned before InProcess is constructed, so the binding it builds takes the long names.
  TBareBinding::NextDescriptor() = TLongTexts::Descriptor();
  InProcess<TLongTexts> p;
  p.Dispatch(effOpen);
  plugkit::IParam& param = *p.plugin->GetParam(0);
  // The long text becomes the name and the label, and the display function gives it whatever the
  // value, so all three parameter texts overflow.
  param.Configure(kLongText.c_str(), 0, 0, 1, 0.01, kLongText.c_str(), 0, "", plugkit::IParam::ShapeLinear(),
                  plugkit::IParamUnitCode::Custom,
                  [](double, plugkit::IStringBuffer& out) { out.Assign(kLongText.c_str()); });
  // The program name is sent long too; what the title keeps is read back below through both
  // program-name opcodes.
  p.Dispatch(effSetProgramName, 0, 0, const_cast<char*>(kLongText.c_str()));
  constexpr int32_t kVendorDisplayBytes = 33; // a display text of 32 characters and its NUL

  // Each buffer keeps all it can hold but its NUL.
  const auto cut = [](int32_t capacity) { return kLongText.substr(0, size_t(capacity - 1)); };
  const PublishedText cases[] = {
      {effGetParamName, 0, kVstMaxParamStrLen, cut(kVstMaxParamStrLen)},
      {effGetParamLabel, 0, kVstMaxParamStrLen, cut(kVstMaxParamStrLen)},
      {effGetParamDisplay, 0, kVstMaxParamStrLen, cut(kVstMaxParamStrLen)},
      {effGetProgramName, 0, kVstMaxProgNameLen, cut(kVstMaxProgNameLen)},
      {effGetProgramNameIndexed, 0, kVstMaxProgNameLen, cut(kVstMaxProgNameLen)},
      {effGetEffectName, 0, kVstMaxEffectNameLen, cut(kVstMaxEffectNameLen)},
      {effGetVendorString, 0, kVstMaxVendorStrLen, cut(kVstMaxVendorStrLen)},
      {effGetProductString, 0, kVstMaxProductStrLen, cut(kVstMaxProductStrLen)},
      {effVendorSpecific, 7, kVendorDisplayBytes, cut(kVendorDisplayBytes)},
  };
  // Each case expects capacity - 1 bytes of the text and then the NUL; for an 8-byte buffer, for
  // example, the host finds the first 7 characters.
  for (const PublishedText& c : cases) ExpectPublished(p, c);

  // Texts inside the host's records: the fields written before and after the
  // text keep what the call gives them.
  VstPinProperties pin;
  // Filling the record with '#' first makes any field the call leaves alone visible, and the flags
  // must then hold exactly the bits set.
  std::memset(&pin, '#', sizeof pin);
  p.plugin->Channel(plugkit::IPortDirection::Input, 0)->label.Assign(kLongText.c_str());
  ASSERT_EQ(p.Dispatch(effGetInputProperties, 0, 0, &pin), 1);
  // The pin label is cut to the record's own label field, not to any shorter buffer.
  EXPECT_EQ(FieldText(pin.label), kLongText.substr(0, kVstMaxLabelLen - 1));
  EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);

  VstParameterProperties properties;
  std::memset(&properties, '#', sizeof properties);
  ASSERT_EQ(p.Dispatch(effGetParameterProperties, 0, 0, &properties), 1);
  // Cut to kTextSize - 1, the length the parameter itself kept, which here is what limits the
  // copy.
  EXPECT_EQ(FieldText(properties.label), kLongText.substr(0, plugkit::IParam::kTextSize - 1));
  EXPECT_EQ(properties.flags, kVstParameterUsesFloatStep);
  // shortLabel is never written: its first byte is still the '#' fill.
  EXPECT_EQ(properties.shortLabel[0], '#');

  MidiKeyName key;
  std::memset(&key, '#', sizeof key);
  key.thisKeyNumber = 60;
  ASSERT_EQ(p.Dispatch(effGetMidiKeyName, 0, 0, &key), 1);
  EXPECT_EQ(FieldText(key.keyName), kLongText.substr(0, kVstMaxNameLen - 1));
  // An int32 made of four '#' bytes, the value the memset left, so reserved and flags count as
  // untouched only if none of their bytes changed.
  int32_t untouched;
  std::memset(&untouched, '#', sizeof untouched);
  EXPECT_EQ(key.reserved, untouched);
  EXPECT_EQ(key.flags, untouched);
}

// A text cut for a host never ends inside a character: a program name the
// host sends is stored as the whole characters that fit the title, and every
// text read back leaves out a character that would cross its buffer's end.
TEST(Dispatcher, TextsAreCutBetweenCharacters) {
  InProcess<TProbe> p;
  p.Start();
  const std::string a261(261, 'a');
  // 261 'a' then the two-byte "é": the stored title keeps the 261 a's and drops the character
  // whole rather than keeping one of its two bytes.
  p.Dispatch(effSetProgramName, 0, 0, const_cast<char*>((a261 + "\xC3\xA9").c_str()));
  EXPECT_EQ(p.plugin->PresetTitleAt(0), a261);
  void* bank = nullptr;
  // The saved state comes back through bank, and the title length it holds is 261, so the cut
  // title is also what gets saved.
  const intptr_t size = p.Dispatch(effGetChunk, 0, 0, &bank);
  ASSERT_GT(size, 12);
  int32_t titleLength = 0;
  std::memcpy(&titleLength, static_cast<const uint8_t*>(bank) + 8, sizeof titleLength); // after the header
  EXPECT_EQ(titleLength, 261);

  // "é" and "€" would take the buffer's last byte, which is the NUL's.
  p.Dispatch(effSetProgramName, 0, 0, const_cast<char*>((std::string(22, 'b') + "\xC3\xA9").c_str()));
  // Mix's display function now gives "12345" and a three-byte euro sign, 8 bytes in all. That
  // fills the 8-byte parameter buffer and leaves no room for the NUL, so the sign is dropped and
  // "12345" remains.
  p.plugin->GetParam(Mix)->Configure("Mix", 100, 0, 100, 1, "%", 0, "", plugkit::IParam::ShapeLinear(),
                                     plugkit::IParamUnitCode::Custom,
                                     [](double, plugkit::IStringBuffer& out) { out.Assign("12345\xE2\x82\xAC"); });
  // 22 'b' plus the two-byte "é" is 24 bytes, a whole program-name buffer, so both program-name
  // opcodes return only the 22 b's.
  const PublishedText cases[] = {
      {effGetProgramName, 0, kVstMaxProgNameLen, std::string(22, 'b')},
      {effGetProgramNameIndexed, 0, kVstMaxProgNameLen, std::string(22, 'b')},
      {effGetParamDisplay, Mix, kVstMaxParamStrLen, "12345"},
  };
  for (const PublishedText& c : cases) ExpectPublished(p, c);
}

TEST(Dispatcher, Automation) {
  // NextDescriptor keeps what an earlier test assigned, so it is reset to the plain descriptor
  // before this binding is built.
  TBareBinding::NextDescriptor() = TBareBinding::PlainDescriptor();
  InProcess<TBareBinding> p;
  // HostLocked on parameter 1 is what makes effCanBeAutomated answer 0 for it, while parameter 0
  // answers 1.
  p.plugin->GetParam(1)->Configure("Locked", 0, 0, 1, 1, "", IParamFlag::HostLocked);
  EXPECT_EQ(p.Dispatch(effCanBeAutomated, 0), 1);
  EXPECT_EQ(p.Dispatch(effCanBeAutomated, 1), 0);
  EXPECT_EQ(p.Dispatch(effCanBeAutomated, 2), 0);
  EXPECT_EQ(p.Dispatch(effCanBeAutomated, -1), 0);
}

TEST(Dispatcher, Programs) {
  InProcess<TProbe> p;
  p.Start();
  // The program number travels in the value argument, not the index. Program 5 brings Coarse 12
  // and the title "Octave up".
  p.Dispatch(effSetProgram, 0, 5);
  EXPECT_EQ(p.Dispatch(effGetProgram), 5);
  EXPECT_EQ(p.Value(Coarse), 12.0);
  EXPECT_STREQ(p.plugin->PresetTitle(), "Octave up");

  // Leaving a program keeps its edits: they are stored into it first.
  p.Set(Mix, 0.25f);
  // A normalised 0.25 on Mix's 0 to 100 range is 25. Leaving program 5 stores that value into it,
  // so returning to 5 reads 25, while program 1 shows its own Fine of 15.
  p.Dispatch(effSetProgram, 0, 1);
  EXPECT_EQ(p.Value(Fine), 15.0);
  p.Dispatch(effSetProgram, 0, 5);
  EXPECT_EQ(p.Value(Mix), 25.0);

  // 7 is one past the last program and -1 lies before the first. 1 << 33 kept to its low 32 bits
  // would be 0, a valid index, yet it too leaves program 5 current.
  for (intptr_t bad : {intptr_t{7}, intptr_t{-1}, intptr_t{1} << 33}) {
    p.Dispatch(effSetProgram, 0, bad);
    EXPECT_EQ(p.Dispatch(effGetProgram), 5);
  }

  // A null name answers 0. The named call after it renames the current program, so
  // PresetTitleAt(5) and PresetTitle agree.
  EXPECT_EQ(p.Dispatch(effSetProgramName, 0, 0, nullptr), 0);
  p.Dispatch(effSetProgramName, 0, 0, const_cast<char*>("Mine"));
  EXPECT_STREQ(p.plugin->PresetTitleAt(5), "Mine");
  EXPECT_STREQ(p.plugin->PresetTitle(), "Mine");
}

TEST(Dispatcher, ParameterFromText) {
  InProcess<TProbe> p;
  p.Start();
  // A null text answers 1 but sets nothing, so the transpose ratio stays what it was.
  const double ratioBefore = p.plugin->TransposeRatio;
  EXPECT_EQ(p.Dispatch(effString2Parameter, Coarse, 0, nullptr), 1);
  EXPECT_EQ(p.plugin->TransposeRatio, ratioBefore);

  EXPECT_EQ(p.Dispatch(effString2Parameter, Coarse, 0, const_cast<char*>("7")), 1);
  EXPECT_EQ(p.Value(Coarse), 7.0);
  // With Coarse 7 and Fine 0, OnParamChange computes 1.0594631 to the power 7 - 0 * 0.01. The new
  // value is also pushed to the host, as the recorded pushes show.
  EXPECT_DOUBLE_EQ(p.plugin->TransposeRatio, std::pow(1.0594631, 7.0));
  ASSERT_FALSE(p.plugin->pushes.empty());
  EXPECT_EQ(p.plugin->pushes.back().value, 7.0);

  // "3.6" lands on the whole semitone 4 and "500" on Mix's maximum of 100; index 3 has no
  // parameter and answers 0.
  p.Dispatch(effString2Parameter, Coarse, 0, const_cast<char*>("3.6"));
  EXPECT_EQ(p.Value(Coarse), 4.0);
  p.Dispatch(effString2Parameter, Mix, 0, const_cast<char*>("500"));
  EXPECT_EQ(p.Value(Mix), 100.0);
  EXPECT_EQ(p.Dispatch(effString2Parameter, 3, 0, const_cast<char*>("1")), 0);
}

TEST(Dispatcher, PinProperties) {
  InProcess<TProbe> p;
  const struct {
    int32_t opcode;
    int32_t index;
    int32_t flags;
    const char* label;
  } cases[] = {
      {effGetInputProperties, 0, kVstPinIsActive | kVstPinIsStereo, "Input 1"},
      {effGetInputProperties, 1, kVstPinIsActive, "Input 2"},
      {effGetOutputProperties, 0, kVstPinIsActive | kVstPinIsStereo, "Output 1"},
      {effGetOutputProperties, 1, kVstPinIsActive, "Output 2"},
  };
  // Channel 0 of each side carries the stereo flag with the active one and channel 1 only the
  // active flag; the labels count from 1.
  for (const auto& c : cases) {
    VstPinProperties pin{};
    EXPECT_EQ(p.Dispatch(c.opcode, c.index, 0, &pin), 1);
    EXPECT_EQ(pin.flags, c.flags);
    EXPECT_STREQ(pin.label, c.label);
  }
  VstPinProperties pin{};
  // Channel 2, channel -1 and a null record all answer 0.
  EXPECT_EQ(p.Dispatch(effGetInputProperties, 2, 0, &pin), 0);
  EXPECT_EQ(p.Dispatch(effGetOutputProperties, -1, 0, &pin), 0);
  EXPECT_EQ(p.Dispatch(effGetInputProperties, 0, 0, nullptr), 0);
}

TEST(Dispatcher, ParameterProperties) {
  InProcess<TProbe> p;
  VstParameterProperties coarse{};
  ASSERT_EQ(p.Dispatch(effGetParameterProperties, Coarse, 0, &coarse), 1);
  // Coarse is published as an integer from -12 to 12 with steps of 1 and the label "Semi".
  EXPECT_EQ(coarse.flags, kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep);
  EXPECT_EQ(coarse.minInteger, -12);
  EXPECT_EQ(coarse.maxInteger, 12);
  EXPECT_EQ(coarse.stepInteger, 1);
  EXPECT_EQ(coarse.largeStepInteger, 1);
  EXPECT_STREQ(coarse.label, "Semi");

  VstParameterProperties mix{};
  ASSERT_EQ(p.Dispatch(effGetParameterProperties, Mix, 0, &mix), 1);
  // Mix publishes float steps of 1 for the normal, small and large step alike.
  EXPECT_EQ(mix.flags, kVstParameterUsesFloatStep);
  EXPECT_EQ(mix.stepFloat, 1.0f);
  EXPECT_EQ(mix.smallStepFloat, 1.0f);
  EXPECT_EQ(mix.largeStepFloat, 1.0f);
  EXPECT_STREQ(mix.label, "%");

  // Made on/off, Fine reports the switch flag alone, with neither the integer nor the float flags.
  p.plugin->GetParam(Fine)->SetKind(IParamKind::OnOff);
  VstParameterProperties toggle{};
  ASSERT_EQ(p.Dispatch(effGetParameterProperties, Fine, 0, &toggle), 1);
  EXPECT_EQ(toggle.flags, kVstParameterIsSwitch);

  EXPECT_EQ(p.Dispatch(effGetParameterProperties, 3, 0, &mix), 0);
  EXPECT_EQ(p.Dispatch(effGetParameterProperties, 0, 0, nullptr), 0);
}

TEST(Dispatcher, Capabilities) {
  InProcess<TProbe> p;
  const struct {
    const char* text;
    intptr_t answer;
  } cases[] = {
      {"receiveVstTimeInfo", 1},
      {"receiveVstEvents", 0},
      {"receiveVstMidiEvent", 0},
      {"sendVstEvents", 0},
      {"sendVstMidiEvent", 0},
      {"wantsChannelCountNotifications", 1},
      {"hasCockosExtensions", 0xbeef0000},
      {"hasCockosViewAsConfig", 0xbeef0000},
      {"receiveVstTimeInfo ", 0},
      {"bypass", 0},
      {"", 0},
  };
  // Names must match exactly: the one with a trailing space and the empty one answer 0, as does a
  // null pointer next.
  for (const auto& c : cases) EXPECT_EQ(p.Dispatch(effCanDo, 0, 0, const_cast<char*>(c.text)), c.answer) << c.text;
  EXPECT_EQ(p.Dispatch(effCanDo, 0, 0, nullptr), 0);
  // Read only after every query above has run, including the two extension names that answered
  // 0xbeef0000.
  EXPECT_EQ(p.plugin->HostExtensionBits, 3);

  // With MIDI in and out in the descriptor, the MIDI receive and send names answer 1 where the
  // product answered 0.
  IPluginDescriptor midi = TBareBinding::PlainDescriptor();
  midi.midiIn = midi.midiOut = true;
  TBareBinding::NextDescriptor() = midi;
  InProcess<TBareBinding> b;
  EXPECT_EQ(b.Dispatch(effCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent")), 1);
  EXPECT_EQ(b.Dispatch(effCanDo, 0, 0, const_cast<char*>("sendVstEvents")), 1);
}

TEST(Dispatcher, HostExtensions) {
  InProcess<TProbe> p;
  char text[64] = {};
  // Opcode 7 turns opt 0.75 into Coarse's display text: 0.75 of the way from -12 to 12 is -12 +
  // 0.75 * 24 = 6.
  EXPECT_EQ(p.Dispatch(effVendorSpecific, 7, Coarse, text, 0.75f), 0xbeef);
  EXPECT_STREQ(text, "6");
  std::strcpy(text, "kept");
  // Index 3 still answers 0xbeef but writes nothing, so the text stays "kept"; a null text answers
  // 0.
  EXPECT_EQ(p.Dispatch(effVendorSpecific, 7, 3, text, 0.75f), 0xbeef);
  EXPECT_STREQ(text, "kept");
  EXPECT_EQ(p.Dispatch(effVendorSpecific, 7, Coarse, nullptr, 0.75f), 0);

  std::strcpy(text, "6");
  // Opcode 27 goes the other way, from text to normalised value: (6 + 12) / 24 = 0.75, written
  // back with 17 decimals.
  EXPECT_EQ(p.Dispatch(effVendorSpecific, 27, Coarse, text), 0xbeef);
  EXPECT_STREQ(text, "0.75000000000000000");
  std::strcpy(text, "250");  // clamped to the range before normalising
  // "250" on Mix's 0 to 100 range is first clamped to 100, which normalises to 1.
  EXPECT_EQ(p.Dispatch(effVendorSpecific, 27, Mix, text), 0xbeef);
  EXPECT_STREQ(text, "1.00000000000000000");
  // An empty text answers 0xbeef and stays empty, and index 5 answers 0. Coarse still reads 0
  // afterwards.
  text[0] = '\0';
  EXPECT_EQ(p.Dispatch(effVendorSpecific, 27, Mix, text), 0xbeef);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(p.Dispatch(effVendorSpecific, 27, 5, text), 0);
  EXPECT_EQ(p.Value(Coarse), 0.0);  // only converted, never set

  // Two-state query: an on/off or 0..1 integer parameter has two states.
  EXPECT_EQ(p.Dispatch(effVendorSpecific, 8, Coarse), 0);
  // Coarse, an integer over 25 values, answered 0 above; once Fine is on/off it has two states and
  // the query answers 0xbeef.
  p.plugin->GetParam(Fine)->SetKind(IParamKind::OnOff);
  EXPECT_EQ(p.Dispatch(effVendorSpecific, 8, Fine), 0xbeef);
  p.plugin->GetParam(Mix)->SetKind(IParamKind::Integer);
  // Mix made an integer from 0 to 1 also has two states. Index 3 and the unknown opcode 99 answer
  // 0.
  p.plugin->GetParam(Mix)->Configure("Mix", 0, 0, 1, 1);
  EXPECT_EQ(p.Dispatch(effVendorSpecific, 8, Mix), 0xbeef);
  EXPECT_EQ(p.Dispatch(effVendorSpecific, 8, 3), 0);
  EXPECT_EQ(p.Dispatch(effVendorSpecific, 99, 0, text, 1.0f), 0);
}

TEST(Dispatcher, SampleRateBlockSizeAndSwitching) {
  InProcess<TProbe> p;
  p.Start(96000.0f, 256);
  // 96000 is above 88200, so the line is 8192 long; at 44100 it is 2048. Each stream reset sets
  // the tail size to that length.
  EXPECT_EQ(p.plugin->LineLength, 8192);
  EXPECT_EQ(p.plugin->BlockSize(), 256);
  // The tail is a length here too: the line's, which the rate chose.
  EXPECT_EQ(p.Dispatch(effGetTailSize), 8192);

  // Rates that are not finite and positive, and block sizes of 0 or less,
  // leave the set-up as it was.
  for (float rate : {0.0f, -44100.0f, std::nanf(""), INFINITY}) {
    // Zero, negative, NaN and infinite rates each leave the rate and the line length as they were.
    p.Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    EXPECT_EQ(p.plugin->SampleRate(), 96000.0);
    EXPECT_EQ(p.plugin->LineLength, 8192);
  }
  for (intptr_t size : {intptr_t{0}, intptr_t{-5}, -(intptr_t{1} << 40)}) {
    p.Dispatch(effSetBlockSize, 0, size);
    EXPECT_EQ(p.plugin->BlockSize(), 256);
  }
  // A size beyond the block-size range is clamped to kMaxBlockSize rather than refused.
  p.Dispatch(effSetBlockSize, 0, intptr_t{1} << 40);
  EXPECT_EQ(p.plugin->BlockSize(), plugkit::IProcessor::kMaxBlockSize);
  p.Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
  EXPECT_EQ(p.plugin->LineLength, 2048);
  EXPECT_EQ(p.Dispatch(effGetTailSize), 2048);

  // Switching on keeps the delay line; switching off restarts it.
  auto in = TestSignal(100);
  std::vector<std::vector<float>> out(2, std::vector<float>(100));
  float* inputs[] = {in[0].data(), in[1].data()};
  float* outputs[] = {out[0].data(), out[1].data()};
  // The writer starts at 0 and steps back one slot per frame, wrapping, so after 100 frames it
  // stands at 2048 - 100 = 1948.
  p.effect->processReplacing(p.effect, inputs, outputs, 100);
  ASSERT_EQ(p.plugin->WriteIndex, 2048 - 100);
  // Switching on keeps the writer where it was. Switching off resets the stream: the writer
  // returns to 0 and the line is zero-filled, so slot 2047, the first one written, holds 0 again.
  p.Dispatch(effMainsChanged, 0, 1);
  EXPECT_EQ(p.plugin->WriteIndex, 2048 - 100);
  p.Dispatch(effMainsChanged, 0, 0);
  EXPECT_EQ(p.plugin->WriteIndex, 0);
  EXPECT_EQ(p.plugin->DelayLine[2047], 0.0);
}

TEST(Dispatcher, OpenIdentifiesTheHostOnce) {
  vst2host::HostSettings reaper;
  reaper.productString = "REAPER";
  reaper.vendorVersion = 60123;
  InProcess<TProbe> p(reaper);
  // Set(Coarse, 1.0f) puts Coarse at 12, and the ratio is then zeroed, so the ratio seen after
  // effOpen can only come from the open sending every parameter again.
  p.Set(Coarse, 1.0f);
  p.plugin->TransposeRatio = 0.0;
  p.Dispatch(effOpen);
  EXPECT_EQ(p.plugin->HostIdentity().Code, plugkit::kHostReaper);
  // The vendor version 60123 splits by decimal places into 6, 01 and 23, which are packed as 6 <<
  // 16, 1 << 8 and 23.
  EXPECT_EQ(p.plugin->HostIdentity().Version, (6 << 16) | (1 << 8) | 23);
  // Every open sends every parameter as a reset.
  EXPECT_DOUBLE_EQ(p.plugin->TransposeRatio, std::pow(1.0594631, 12.0));
  p.plugin->TransposeRatio = 0.0;
  // A second open resends the parameters but does not identify the host again: both counters stay
  // at 1 and the product string was asked for once.
  p.Dispatch(effOpen);
  EXPECT_DOUBLE_EQ(p.plugin->TransposeRatio, std::pow(1.0594631, 12.0));
  EXPECT_EQ(p.plugin->adaptCount, 1);
  EXPECT_EQ(p.plugin->hostKnownCount, 1);
  EXPECT_EQ(p.host.CountCalls(audioMasterGetProductString), 1u);

  // A host without a name is unknown; its version is not asked for.
  vst2host::HostSettings nameless;
  nameless.productString = "";
  // An empty product string gives kHostUnknown with version 0, and the vendor version is never
  // asked for.
  InProcess<TProbe> q(nameless);
  q.Dispatch(effOpen);
  EXPECT_EQ(q.plugin->HostIdentity().Code, plugkit::kHostUnknown);
  EXPECT_EQ(q.plugin->HostIdentity().Version, 0);
  EXPECT_EQ(q.host.CountCalls(audioMasterGetVendorVersion), 0u);
}

TEST(Dispatcher, SomeHostsConnectOnlyTwoInputs) {
  IPluginDescriptor wide = TBareBinding::PlainDescriptor();
  // A four-in, four-out layout, under host settings whose product string is identified as
  // kHostAudition.
  wide.channelIO = "4-4";
  vst2host::HostSettings audition;
  audition.productString = "Adobe Audition";
  TBareBinding::NextDescriptor() = wide;
  InProcess<TBareBinding> p(audition);
  VstSpeakerArrangement twoOutputs{};
  twoOutputs.numChannels = 2;
  // Before effOpen, a two-channel output arrangement disconnects output 3, as it would for any
  // host.
  ASSERT_EQ(p.Dispatch(effSetSpeakerArrangement, 0, 0, &twoOutputs), 1);
  ASSERT_FALSE(p.plugin->IsChannelConnected(IPortDirection::Output, 3));
  p.Dispatch(effOpen);
  ASSERT_EQ(p.plugin->HostIdentity().Code, plugkit::kHostAudition);
  // After the open identifies the host, only inputs 0 and 1 stay connected and output 3 is
  // connected again, while the record still publishes four channels each way.
  EXPECT_TRUE(p.plugin->IsChannelConnected(IPortDirection::Input, 1));
  EXPECT_FALSE(p.plugin->IsChannelConnected(IPortDirection::Input, 2));
  EXPECT_FALSE(p.plugin->IsChannelConnected(IPortDirection::Input, 3));
  EXPECT_TRUE(p.plugin->IsChannelConnected(IPortDirection::Output, 3));
  EXPECT_EQ(p.effect->numInputs, 4);
  EXPECT_EQ(p.effect->numOutputs, 4);

  TBareBinding::NextDescriptor() = wide;
  // The same layout under default host settings keeps input 3 connected after open.
  InProcess<TBareBinding> other;
  other.Dispatch(effOpen);
  EXPECT_TRUE(other.plugin->IsChannelConnected(IPortDirection::Input, 3));
}

TEST(Dispatcher, SpeakerArrangements) {
  InProcess<TProbe> p;
  // For effSetSpeakerArrangement the value argument carries the input arrangement and the pointer
  // carries the output one.
  VstSpeakerArrangement mono{}, stereo{}, three{}, negative{};
  mono.numChannels = 1;
  stereo.numChannels = 2;
  three.numChannels = 3;
  negative.numChannels = -1;
  // A refused request changes no side, not even the one that was fine.
  EXPECT_EQ(p.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &three), 0);
  // A negative channel count is refused too. Input 1 still being connected shows that the refused
  // mono input changed nothing.
  EXPECT_EQ(p.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&negative), nullptr), 0);
  EXPECT_TRUE(p.plugin->IsChannelConnected(IPortDirection::Input, 1));
  // With no arrangement on either side, the call answers 1.
  EXPECT_EQ(p.Dispatch(effSetSpeakerArrangement, 0, 0, nullptr), 1);

  // Mono in with stereo out disconnects input 1 and keeps output 1. Stereo in with no output
  // record then connects input 1 again.
  EXPECT_EQ(p.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &stereo), 1);
  EXPECT_FALSE(p.plugin->IsChannelConnected(IPortDirection::Input, 1));
  EXPECT_TRUE(p.plugin->IsChannelConnected(IPortDirection::Output, 1));
  EXPECT_EQ(p.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&stereo), nullptr), 1);
  EXPECT_TRUE(p.plugin->IsChannelConnected(IPortDirection::Input, 1));

  VstSpeakerArrangement* in = &mono;
  VstSpeakerArrangement* out = &mono;
  // The getter answers 0 and clears both pointers the host passed in; with no arguments it also
  // answers 0.
  EXPECT_EQ(p.Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out), 0);
  EXPECT_EQ(in, nullptr);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(p.Dispatch(effGetSpeakerArrangement), 0);
}

// An input unconnected after it carried audio reads silence in both
// precisions, not the samples its scratch last held.
TEST(Dispatcher, UnconnectedInputReadsSilence) {
  InProcess<TProbe> p;
  p.Start(44100.0f, 64);
  // Mix at 0 gives a dry gain of cos 0 = 1 and a wet gain of sin 0 = 0.
  p.Set(Mix, 0.0f);  // dry only: each output is its own input
  const int32_t frames = 64;
  std::vector<float> left(frames, 0.5f), right(frames, 0.25f), outL(frames), outR(frames);
  float* inputs[] = {left.data(), right.data()};
  float* outputs[] = {outL.data(), outR.data()};
  p.effect->processReplacing(p.effect, inputs, outputs, frames);
  ASSERT_EQ(outR[0], 0.25f);

  VstSpeakerArrangement mono{};
  mono.numChannels = 1;
  // The mono input arrangement leaves the right input unconnected: the left still passes 0.5, and
  // the right output is all zeros rather than the 0.25 of the last block.
  ASSERT_EQ(p.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), nullptr), 1);
  p.effect->processReplacing(p.effect, inputs, outputs, frames);
  EXPECT_EQ(outL[10], 0.5f);
  EXPECT_EQ(outR, std::vector<float>(frames, 0.0f));

  // doutR starts at 7.0, so the zeros expected after the double-precision call can only come from
  // that call writing them.
  std::vector<double> dl(frames, 0.5), dr(frames, 0.25), doutL(frames), doutR(frames, 7.0);
  double* dinputs[] = {dl.data(), dr.data()};
  double* doutputs[] = {doutL.data(), doutR.data()};
  p.effect->processDoubleReplacing(p.effect, dinputs, doutputs, frames);
  EXPECT_EQ(doutL[10], 0.5);
  EXPECT_EQ(doutR, std::vector<double>(frames, 0.0));
}

TEST(Dispatcher, MidiKeyNames) {
  InProcess<TProbe> p;
  MidiKeyName key{};
  key.thisKeyNumber = 60;
  std::strcpy(key.keyName, "stale");
  // Even while answering 0, the call empties the "stale" key name the host passed in.
  EXPECT_EQ(p.Dispatch(effGetMidiKeyName, 0, 0, &key), 0);
  EXPECT_STREQ(key.keyName, "");
  EXPECT_EQ(p.Dispatch(effGetMidiKeyName, 0, 0, nullptr), 0);
}

TEST(Dispatcher, EventsFromTheHost) {
  InProcess<TProbe> p;
  VstMidiEvent note{};
  note.type = kVstMidiType;
  note.byteSize = sizeof note;
  note.deltaFrames = 12;
  note.midiData[0] = static_cast<char>(0x90);
  note.midiData[1] = 60;
  note.midiData[2] = 100;
  char dump[] = {static_cast<char>(0xf0), 0x7e, static_cast<char>(0xf7)};
  VstMidiSysexEvent sysex{};
  sysex.type = kVstSysExType;
  sysex.byteSize = sizeof sysex;
  sysex.deltaFrames = 3;
  sysex.dumpBytes = 3;
  sysex.sysexDump = dump;
  VstMidiSysexEvent broken = sysex;
  broken.dumpBytes = -4;
  VstEvent other{};
  other.type = kVstParameterType;

  // Laid out as the host's event list: a count, a reserved field, then the event pointers, five
  // here.
  struct {
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[5];
  } list{5, 0,
         {reinterpret_cast<VstEvent*>(&note), nullptr, &other, reinterpret_cast<VstEvent*>(&broken),
          reinterpret_cast<VstEvent*>(&sysex)}};
  // Only the note and the well-formed sysex are recorded; the null slot, the parameter-type event
  // and the sysex with a negative byte count are passed over. Bytes print in decimal, so 0x90
  // reads 144 and 0xf0 reads 240.
  EXPECT_EQ(p.Dispatch(effProcessEvents, 0, 0, &list), 1);
  EXPECT_EQ(p.plugin->events, (std::vector<std::string>{"midi 12 144 60 100", "sysex 3 240 126 247"}));

  // The note also went to the editor's queue, which the tick drains.
  p.plugin->events.clear();
  StillTimer timer;
  // The editor tick drains the note queued for the editor, shown with its offset and status byte
  // only; the sysex does not reach that queue.
  p.plugin->OnEditorTimer(timer);
  EXPECT_EQ(p.plugin->events, (std::vector<std::string>{"editor midi 12 144"}));

  p.plugin->events.clear();
  list.numEvents = 0;
  // An empty list answers 1 and a null list answers 0, and neither records anything.
  EXPECT_EQ(p.Dispatch(effProcessEvents, 0, 0, &list), 1);
  EXPECT_EQ(p.Dispatch(effProcessEvents, 0, 0, nullptr), 0);
  EXPECT_TRUE(p.plugin->events.empty());
}

TEST(Dispatcher, EditorOpenAndClose) {
  InProcess<TProbe> p;
  // Without a parent window the editor cannot open: the host gets no view,
  // and closing frees the graphics made for the attempt.
  EXPECT_EQ(p.Dispatch(effEditOpen), 0);
  EXPECT_NE(p.plugin->EditorGraphics(), nullptr);
  EXPECT_EQ(p.Dispatch(effEditClose), 1);
  EXPECT_EQ(p.plugin->EditorGraphics(), nullptr);
  // The failed open still logs attach, detach and hidden, the same three events that a full open
  // and close gives below.
  EXPECT_EQ(p.plugin->events, (std::vector<std::string>{"attach", "detach", "hidden"}));

  int window = 0;
  p.plugin->editorView = &window;
  p.plugin->events.clear();
  // With a window the editor opens. The second effEditClose still answers 1 and adds no events, so
  // each step is logged once.
  EXPECT_EQ(p.Dispatch(effEditOpen, 0, 0, &window), 1);
  EXPECT_TRUE(p.plugin->IsEditorOpen());
  EXPECT_EQ(p.Dispatch(effEditClose), 1);
  EXPECT_EQ(p.Dispatch(effEditClose), 1);
  EXPECT_FALSE(p.plugin->IsEditorOpen());
  EXPECT_EQ(p.plugin->events, (std::vector<std::string>{"attach", "detach", "hidden"}));
}

TEST(Dispatcher, CloseRunsTheEditorCloseFirst) {
  std::vector<std::string> log;
  InProcess<TProbe> p;
  int window = 0;
  p.plugin->editorView = &window;
  p.plugin->sharedLog = &log;
  ASSERT_EQ(p.Dispatch(effEditOpen, 0, 0, &window), 1);
  // Closing the plug-in with its editor still open logs the editor's attach, detach and hidden
  // before destroyed.
  p.Close();
  EXPECT_EQ(log, (std::vector<std::string>{"attach", "detach", "hidden", "destroyed"}));
}

} // namespace
} // namespace vst2test
