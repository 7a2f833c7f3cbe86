// Tessivo.vst3 (test_module.h) sounds the same whichever architecture, and
// whichever host thread, runs it: renders at eight settings, at two sample
// rates and block sizes, in both sample sizes, are byte for byte what the
// x86_64 build renders, whatever precision the host thread's x87 unit works
// at. A 32-bit build that rounds differently (x87 arithmetic with its wider
// intermediates, math functions of its own) or works out a position
// differently with 32-bit sizes does not. Each render is compared by its
// digest, from one table for both suites (when the sound changes on purpose,
// the x86_64 suite's failures give the new digests); the input is made with
// integer steps only, so it is the same bytes on either architecture.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/api/vst3/test_module.h"
#include "tests/hosts/vst3/HostApplication.h"
#include "tests/hosts/vst3/PluginInstance.h"
#include "tests/hosts/vst3/PluginModule.h"
#include "tests/hosts/vst3/Renderer.h"
#include "tests/support/x87_precision.h"

namespace vst3test {
namespace {

using vst3host::PluginInstance;
using vst3host::PluginModule;

// A stereo input of a sawtooth, a square and noise from an integer
// generator: every sample is a float that integer arithmetic fixes exactly.
std::vector<std::vector<float>> Input(size_t frames) {
  std::vector<std::vector<float>> input(2, std::vector<float>(frames));
  uint32_t noise = 12345;
  for (size_t i = 0; i < frames; ++i) {
    noise = noise * 1664525u + 1013904223u;
    const float saw = static_cast<float>(static_cast<int32_t>(i * 37 % 400) - 200) / 512.0f;
    const float square = (i / 61) % 2 ? 0.125f : -0.125f;
    const float hiss = static_cast<float>(static_cast<int32_t>(noise >> 20) - 2048) / 32768.0f;
    input[0][i] = saw + hiss;
    input[1][i] = square - hiss;
  }
  return input;
}

// FNV-1a over the bytes of every output channel, as text for the messages.
template <typename Sample>
std::string Digest(const std::vector<std::vector<Sample>>& output) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const std::vector<Sample>& channel : output) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(channel.data());
    for (size_t i = 0; i < channel.size() * sizeof(Sample); ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  }
  char text[24];
  std::snprintf(text, sizeof text, "%016" PRIx64, hash);
  return text;
}

struct RenderCase {
  const char* coarse;
  const char* fine;
  const char* mix;
  double sampleRate;
  int32_t blockSize;
  // Of the x86_64 build's renders: in 32-bit samples, and in 64-bit ones.
  const char* digest32;
  const char* digest64;
};

TEST(TessivoArchitecture, RendersMatchTheX86_64BuildByteForByte) {
  const RenderCase cases[] = {
      {"0", "0", "100", 44100.0, 512, "ae75cf4d1ea12de4", "77f51dc76cfa7218"},
      {"3", "0", "50", 44100.0, 512, "1b3f62ae53256455", "7b1f4fe8665debff"},
      {"-12", "0", "100", 44100.0, 512, "710363989650eb0c", "be436406c29e4b63"},
      {"12", "0", "100", 44100.0, 512, "2db059b628143b45", "f3c336b22340b352"},
      {"7", "-37", "75", 48000.0, 300, "526153adac5f9991", "ccc14334bf7d0135"},
      {"-5", "50", "100", 48000.0, 300, "bfa31c0797f090db", "abcc0137cb1406dd"},
      {"0", "100", "30", 48000.0, 300, "e19ce64e9bb3975d", "5e178c1d0cf31d9c"},
      {"-1", "-100", "100", 48000.0, 300, "9824dcf8ce4fd94d", "462e767f9daf8e62"},
  };
  std::string error;
  std::unique_ptr<PluginModule> module = PluginModule::Load(TestModulePath(), &error);
  ASSERT_TRUE(module) << error;
  vst3host::ClassRecord tessivo;
  ASSERT_TRUE(module->FindAudioClass(tessivo));
  Steinberg::IPtr<vst3host::HostApplication> host{new vst3host::HostApplication(), false};
  // Longer than the engine's line at either rate, and no whole number of blocks.
  const std::vector<std::vector<float>> input = Input(9000);

  for (const RenderCase& c : cases) {
    // In both sample sizes, from host threads whose x87 units work at each
    // precision: a build that did its arithmetic on the x87 unit, or took its
    // sound from math functions that follow the thread's setting, would not
    // render alike.
    for (const int bits : {53, 64, 24}) {
      SCOPED_TRACE(std::string("Coarse=") + c.coarse + " Fine=" + c.fine + " Mix=" + c.mix + " at " +
                   std::to_string(static_cast<int>(c.sampleRate)) + " Hz, blocks of " +
                   std::to_string(c.blockSize) + ", x87 at " + std::to_string(bits) + " bits");
      std::unique_ptr<PluginInstance> plugin = PluginInstance::Create(*module, tessivo.cid, host, &error);
      ASSERT_TRUE(plugin) << error;
      std::vector<vst3host::ParamValue> settings;
      ASSERT_TRUE(vst3host::ResolveSettings(*plugin, {{"Coarse", c.coarse}, {"Fine", c.fine}, {"Mix", c.mix}},
                                            settings, &error))
          << error;
      vst3host::RenderOptions options;
      options.sampleRate = c.sampleRate;
      options.blockSize = c.blockSize;
      std::vector<std::vector<float>> output32;
      std::vector<std::vector<double>> output64;
      {
        plugkit::test::X87Precision precision(bits);
        ASSERT_TRUE(vst3host::RenderThrough(*plugin, input, settings, options, output32, &error)) << error;
        ASSERT_TRUE(vst3host::RenderThrough64(*plugin, input, settings, options, output64, &error)) << error;
      }
      EXPECT_EQ(Digest(output32), c.digest32) << "32-bit samples";
      EXPECT_EQ(Digest(output64), c.digest64) << "64-bit samples";
    }
  }
}

} // namespace
} // namespace vst3test
