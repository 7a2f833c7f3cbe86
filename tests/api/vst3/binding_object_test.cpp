// The plug-in object: interfaces, initialise and terminate, host
// identification, buses and the host calls the framework makes.

#include <gtest/gtest.h>

#include <atomic>

#include "api/vst3/IVST3Factory.h"
#include "core/IHostIdentity.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "tests/api/vst3/vst3_fixture.h"
#include "tests/hosts/vst3/ComponentHandler.h"
#include "tests/hosts/vst3/HostApplication.h"

namespace vst3test {
namespace {

// A host that fills the name buffer and then reports that it failed.
class FailingNameHost : public IHostApplication {
public:
  virtual ~FailingNameHost() = default;
  tresult PLUGIN_API getName(String128 name) override {
    const char16_t text[] = u"WaveLab";
    // Copies every element of the literal, including its terminating zero, so the buffer holds a
    // complete name although the call then reports failure.
    for (size_t i = 0; i < sizeof text / sizeof text[0]; ++i) name[i] = static_cast<TChar>(text[i]);
    // Reporting failure after filling the buffer checks that the plug-in goes by the result code
    // and not by whatever text is left in the buffer.
    return kResultFalse;
  }
  // Hands out no object, so nothing the plug-in asks the host to create can succeed.
  tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override {
    *obj = nullptr;
    return kResultFalse;
  }
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    // Only these two interfaces are answered, and each success takes a reference, as the later
    // reference count check expects.
    if (FUnknownPrivate::iidEqual(iid, IHostApplication::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
      addRef();
      *obj = static_cast<IHostApplication*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return ++refs; }
  // Never deletes: the object lives on the stack, and the count only shows whether every reference
  // taken was given back.
  uint32 PLUGIN_API release() override { return --refs; }
  // Starts at 1 for the test's own hold, so a balanced plug-in leaves it at 1.
  std::atomic<uint32> refs{1};
};

// Succeeds only when the query returns kResultOk and a non-null pointer, and releases the
// reference the query took so the object's count stays balanced.
template <typename Interface>
bool Answers(FUnknown* object) {
  void* result = nullptr;
  if (object->queryInterface(Interface::iid, &result) != kResultOk || !result) return false;
  static_cast<Interface*>(result)->release();
  return true;
}

TEST(VST3Object, AnswersItsInterfacesAndClassNames) {
  Held<TProbe> plugin(new TProbe());
  // Goes through one interface to reach a single FUnknown among the several bases the object
  // carries.
  FUnknown* unknown = static_cast<IAudioProcessor*>(plugin.get());
  EXPECT_TRUE(Answers<IComponent>(unknown));
  EXPECT_TRUE(Answers<IAudioProcessor>(unknown));
  EXPECT_TRUE(Answers<IEditController>(unknown));
  EXPECT_TRUE(Answers<IEditController2>(unknown));
  EXPECT_TRUE(Answers<IUnitInfo>(unknown));
  EXPECT_TRUE(Answers<IConnectionPoint>(unknown));
  EXPECT_TRUE(Answers<IMidiMapping>(unknown));
  EXPECT_STREQ(plugin->isA(), "IVST3Binding");
  // With false only the object's own class name matches; with true its base classes match as well,
  // which is why SingleComponentEffect passes only there.
  EXPECT_TRUE(plugin->isTypeOf("IVST3Binding", false));
  EXPECT_TRUE(plugin->isTypeOf("SingleComponentEffect", true));
  EXPECT_TRUE(plugin->isTypeOf("EditController", true));
  EXPECT_FALSE(plugin->isTypeOf("SingleComponentEffect", false));
  EXPECT_EQ(plugin->ApiKind(), static_cast<int32_t>(plugkit::EApiKind::VST3));
}

TEST(VST3Object, InitialiseOnceUntilTerminatedEvenWithoutContext) {
  Held<TProbe> plugin(new TProbe());
  // A null context still initialises: the parameters exist without any host.
  ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
  EXPECT_EQ(plugin->getParameterCount(), 4);
  // A second initialize before terminate is refused and leaves the four parameters as they were,
  // not doubled.
  EXPECT_EQ(plugin->initialize(nullptr), kResultFalse);
  EXPECT_EQ(plugin->getParameterCount(), 4);
  EXPECT_EQ(plugin->getBusCount(kAudio, kInput), 1);

  // Every parameter reached the product with the source Reset.
  int resets = 0;
  for (const ChangeRecord& c : plugin->changes) resets += c.source == plugkit::IChangeSource::Reset;
  // The count of Reset changes, 3, is one less than the parameter count of 4.
  EXPECT_EQ(resets, 3);

  ASSERT_EQ(plugin->terminate(), kResultOk);
  // Terminate frees the bypass parameter and clears the pointer, so later calls find nothing
  // instead of freed memory.
  EXPECT_EQ(plugin->BypassParameter, nullptr);
  EXPECT_EQ(plugin->getParameterCount(), 0);
  // The freed bypass parameter is not reached through the stale pointer.
  EXPECT_EQ(plugin->setParamNormalized(plugkit::IVST3ControllerBase::kBypassParamId, 1.0), kResultFalse);
  // Saving and loading state still succeed after terminate, with no parameters left.
  EXPECT_EQ(LoadState(*plugin, SaveState(*plugin)), kResultOk);

  // After terminate, initialize is accepted again and rebuilds the same four parameters and the
  // buses.
  ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
  EXPECT_EQ(plugin->getParameterCount(), 4);
  EXPECT_EQ(plugin->getBusCount(kAudio, kOutput), 1);
}

TEST(VST3Object, IdentifiesTheHostOnlyFromANameItGave) {
  {
    Held<TProbe> plugin(new TProbe());
    IPtr<vst3host::HostApplication> host(new vst3host::HostApplication("WaveLab 11"), false);
    ASSERT_EQ(plugin->initialize(host), kResultOk);
    EXPECT_EQ(plugin->HostIdentity().Code, plugkit::kHostWaveLab);
    // The host is asked for its name exactly once during initialize.
    EXPECT_EQ(host->GetNameCalls(), 1);
    EXPECT_EQ(plugin->hostKnown, 2);
    plugin->terminate();
  }
  {
    Held<TProbe> plugin(new TProbe());
    FailingNameHost failing;
    ASSERT_EQ(plugin->initialize(&failing), kResultOk);
    // The name was written into the buffer, but the host reported failure, so the plug-in leaves
    // the host unidentified.
    EXPECT_EQ(plugin->HostIdentity().Code, plugkit::kHostUnidentified);
    plugin->terminate();
    // Back at 1: terminate gave back every reference initialize took on the host.
    EXPECT_EQ(failing.refs.load(), 1u);
    // A later initialize whose host names itself still identifies it.
    IPtr<vst3host::HostApplication> host(new vst3host::HostApplication("Reaper"), false);
    // The earlier failure is not kept: a fresh initialize asks the new host again and identifies
    // it.
    ASSERT_EQ(plugin->initialize(host), kResultOk);
    EXPECT_EQ(plugin->HostIdentity().Code, plugkit::kHostReaper);
    plugin->terminate();
  }
}

TEST(VST3Object, HasOneStereoBusEachWayAndTakesOnlyThatLayout) {
  Held<TProbe> plugin(new TProbe());
  ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
  EXPECT_EQ(plugin->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(plugin->getBusCount(kEvent, kOutput), 0);
  for (BusDirection dir : {static_cast<BusDirection>(kInput), static_cast<BusDirection>(kOutput)}) {
    BusInfo info{};
    ASSERT_EQ(plugin->getBusInfo(kAudio, dir, 0, info), kResultTrue);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.busType, kMain);
    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(plugin->getBusArrangement(dir, 0, arrangement), kResultTrue);
    EXPECT_EQ(arrangement, SpeakerArrangement(0x3));
  }
  // Only stereo in and stereo out is taken; a mono input, or two input buses where there is one,
  // is refused.
  SpeakerArrangement stereo = 0x3, mono = 0x80000;
  EXPECT_EQ(plugin->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
  EXPECT_EQ(plugin->setBusArrangements(&mono, 1, &stereo, 1), kResultFalse);
  EXPECT_EQ(plugin->setBusArrangements(&stereo, 2, &stereo, 1), kResultFalse);

  const struct {
    int32 size;
    tresult expected;
  } sizes[] = {{kSample32, kResultOk}, {kSample64, kResultOk}, {2, kResultFalse}, {-1, kResultFalse}};
  for (const auto& s : sizes) EXPECT_EQ(plugin->canProcessSampleSize(s.size), s.expected) << s.size;
  ProcessSetup bad{kRealtime, 2, 512, 44100.0};
  // Neither rejected setup is applied, so the rate and block size read afterwards are still 44100
  // and 0.
  EXPECT_EQ(plugin->setupProcessing(bad), kResultFalse);
  ProcessSetup noRate{kRealtime, kSample32, 512, 0.0};
  EXPECT_EQ(plugin->setupProcessing(noRate), kResultFalse);
  EXPECT_EQ(plugin->SampleRate(), 44100.0);
  EXPECT_EQ(plugin->BlockSize(), 0);
}

TEST(VST3Object, SpeakerArrangementsByChannelCount) {
  const struct {
    int32_t channels;
    SpeakerArrangement arrangement;
  } table[] = {{1, 0x80000},  {2, 0x3},    {3, 0x7},          {4, 0xF00000},  {5, 0x37},         {6, 0x3F},
               {7, 0xF7},     {8, 0x63F},  {9, 0x7C000F00000}, {10, 0x300063F}, {16, 0x3FFC000F00000},
               {0, 0},        {11, 0},     {-64, 0}};
  // Channel counts with no arrangement in the table, such as 0, 11 and -64, give 0.
  for (const auto& row : table)
    EXPECT_EQ(plugkit::IVST3ProcessorBase::SpeakerArrangementForBus(row.channels), row.arrangement) << row.channels;
}

TEST(VST3Object, FrameworkHostCallsReachTheComponentHandler) {
  Held<TProbe> plugin(new TProbe());
  ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
  // Without a handler nothing is sent and nothing fails.
  plugin->NotifyHostParamInfoChanged();

  IPtr<vst3host::ComponentHandler> handler(new vst3host::ComponentHandler(), false);
  ASSERT_EQ(plugin->setComponentHandler(handler), kResultTrue);
  // With Mix at 50, sending all values gives one grouped edit of ids 0, 1 and 2, each at 0.5
  // normalized, as the expected table lists.
  plugin->GetParam(Mix)->Set(50.0);
  plugin->SendAllParamValuesToHost();
  // The editor gesture is passed on in order as begin, perform at 1.0 and end for Coarse, id 0.
  plugin->BeginEditorGesture(Coarse);
  plugin->SetParamFromEditor(Coarse, 1.0);
  plugin->EndEditorGesture(Coarse);
  // A change in parameter info becomes a restart carrying kParamTitlesChanged, and a latency
  // change becomes one carrying kLatencyChanged.
  plugin->NotifyHostParamInfoChanged();
  plugin->ChangeLatency(64);

  using K = vst3host::HandlerCall::EKind;
  const std::vector<vst3host::HandlerCall> calls = handler->Calls();
  const struct {
    K kind;
    ParamID id;
    double value;
    int32 flags;
  } expected[] = {{K::StartGroupEdit, 0, 0, 0},  {K::PerformEdit, 0, 0.5, 0}, {K::PerformEdit, 1, 0.5, 0},
                  {K::PerformEdit, 2, 0.5, 0},   {K::FinishGroupEdit, 0, 0, 0}, {K::BeginEdit, 0, 0, 0},
                  {K::PerformEdit, 0, 1.0, 0},   {K::EndEdit, 0, 0, 0},     {K::RestartComponent, 0, 0, kParamTitlesChanged},
                  {K::RestartComponent, 0, 0, kLatencyChanged}};
  // Checked as an assertion first, so the loop below never reads past the end of the expected
  // table.
  ASSERT_EQ(calls.size(), sizeof expected / sizeof expected[0]);
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
    EXPECT_EQ(calls[i].id, expected[i].id) << i;
    EXPECT_DOUBLE_EQ(calls[i].value, expected[i].value) << i;
    EXPECT_EQ(calls[i].flags, expected[i].flags) << i;
  }
  // Besides telling the host, ChangeLatency stores the value the plug-in reports.
  EXPECT_EQ(plugin->getLatencySamples(), 64u);
  // The handler is cleared before terminate, so the plug-in no longer points at it.
  plugin->setComponentHandler(nullptr);
  plugin->terminate();
}

// The editor tick's hold is a reference, taken only while the host still
// holds one: a tick that comes once the last release has begun (on another
// thread, say) must not bring the object back, or its own release would
// delete it a second time.
class TReleaseProbe : public TProbe {
public:
  explicit TReleaseProbe(bool* heldWhileDeleted) : mHeldWhileDeleted(heldWhileDeleted) {}
  // Runs during the last release, so the hold attempted here must fail; success would take a
  // reference on an object already being deleted.
  ~TReleaseProbe() override { *mHeldWhileDeleted = TryHoldForEditorCall(); }

private:
  bool* mHeldWhileDeleted;
};

TEST(VST3Object, TheTicksHoldNeverBringsBackAnObjectBeingDeleted) {
  // Starts true, so the test passes only if the destructor ran and recorded a refused hold.
  bool heldWhileDeleted = true;
  auto* plugin = new TReleaseProbe(&heldWhileDeleted);
  // A hold taken while the creator's reference is alive succeeds and raises the count from 1 to 2;
  // releasing it brings the count back to 1.
  ASSERT_TRUE(plugin->TryHoldForEditorCall());
  EXPECT_EQ(plugin->getRefCount(), 2);
  plugin->ReleaseEditorHold();
  EXPECT_EQ(plugin->getRefCount(), 1);
  // This is the last reference, so it deletes the object and runs the destructor's check.
  plugin->release();
  EXPECT_FALSE(heldWhileDeleted);
}

TEST(VST3Object, ClassRecordBuildsTheClassIdAndBoundedFields) {
  plugkit::IVST3ClassRecord record;
  record.className = "Tessivo";
  record.makerCode = 0x576B7A6D;  // "Wkzm"
  record.uniqueCode = 0x574B5A4D; // "WKZM"
  record.version = "1.0.2";
  record.sdkVersion = "VST 3.6.13";
  const std::string longName(200, 'x');
  // At 200 characters the vendor is longer than its field, so it is cut to 63 characters, leaving
  // room for the terminating zero.
  record.classVendor = longName.c_str();
  const PClassInfo2 info = plugkit::BuildFactoryClassInfo(record);
  const unsigned char expected[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                      'W',  'k',  'z',  'm',  'W',  'K',  'Z',  'M'};
  // The class id ends with the maker code and then the unique code, each as its four characters.
  EXPECT_EQ(std::memcmp(info.cid, expected, 16), 0);
  EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, "Tessivo");
  EXPECT_EQ(info.classFlags, 2u);
  EXPECT_STREQ(info.subCategories, "Fx");
  EXPECT_EQ(std::string(info.vendor), longName.substr(0, 63));
  EXPECT_STREQ(info.version, "1.0.2");
  EXPECT_STREQ(info.sdkVersion, "VST 3.6.13");
  // With a null second argument no factory is made.
  EXPECT_EQ(plugkit::CreateVST3Factory(record, nullptr), nullptr);
}

} // namespace
} // namespace vst3test
