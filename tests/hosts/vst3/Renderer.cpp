/*
 * ParseParamSetting splits command-line text, and ResolveSettings turns names and values into
 * normalized ParamValues through the plug-in's controller, so it must run before a render that
 * uses them. Both RenderThrough variants share one Render template that checks the input, starts
 * the plug-in, processes the input block by block and stops it again. Results are built in locals
 * and handed over only on success.
 */
#include "tests/hosts/vst3/Renderer.h"

#include <cerrno>
#include <cstdlib>

#include "tests/hosts/vst3/ErrorReport.h"
#include "tests/hosts/vst3/HostText.h"
#include "tests/hosts/vst3/ParameterChanges.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vst3host {

namespace {

// The empty case is rejected first, because strtod would consume nothing and end would still equal
// begin plus the size. A number counts only when the whole text is used: "3dB" stops at 'd' and
// fails, so it is treated as display text instead. errno is reset so that an out-of-range value
// (ERANGE) is rejected.
bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(begin, &end);
  if (errno != 0 || end != begin + text.size()) return false;
  out = value;
  return true;
}

double Clamp01(double v) { return v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v; }

}  // namespace

// Splits at the first '=', so "A=b=c" gives the name "A" and the value "b=c"; an empty value is
// accepted.
bool ParseParamSetting(const std::string& text, ParamSetting& out) {
  size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  out.name = text.substr(0, eq);
  out.value = text.substr(eq + 1);
  return true;
}

bool ResolveSettings(const PluginInstance& plugin, const std::vector<ParamSetting>& settings,
                     std::vector<ParamValue>& out, std::string* error) {
  // Collected apart from out, so a failing setting leaves out as it was.
  std::vector<ParamValue> resolved;
  for (const ParamSetting& setting : settings) {
    ParamRecord param;
    if (!plugin.FindParameter(setting.name, param)) {
      SetError(error, "no parameter named \"" + setting.name + "\"");
      return false;
    }
    double plain = 0.0;
    double normalized = 0.0;
    if (ParseNumber(setting.value, plain))
      normalized = plugin.Controller()->plainParamToNormalized(param.id, plain);
    else {
      // getParamValueByString takes a zero-terminated TChar string, so the UTF-16 text is copied
      // and a terminator is appended.
      std::u16string wide = Utf8ToUtf16(setting.value);
      std::vector<TChar> text(wide.begin(), wide.end());
      text.push_back(0);
      if (plugin.Controller()->getParamValueByString(param.id, text.data(), normalized) != kResultOk) {
        SetError(error, "\"" + setting.value + "\" is no value of " + setting.name);
        return false;
      }
    }
    // A plain value outside the parameter's range can normalize outside [0, 1]; clamping keeps it
    // in range.
    resolved.push_back({param.id, Clamp01(normalized)});
  }
  out = resolved;
  return true;
}

namespace {

// The render itself: the output keeps what the plug-in wrote, in Out.
template <typename Out>
bool Render(PluginInstance& plugin, const std::vector<std::vector<float>>& input,
            const std::vector<ParamValue>& settings, const RenderOptions& options,
            std::vector<std::vector<Out>>& output, std::string* error) {
  // Every channel is compared with the first; with empty input the loop does nothing and zero
  // frames are rendered.
  for (const std::vector<float>& channel : input)
    if (channel.size() != input[0].size()) {
      SetError(error, "input channels differ in length");
      return false;
    }
  int32 sampleSize = options.doublePrecision ? kSample64 : kSample32;
  if (!plugin.Start(options.sampleRate, options.blockSize, sampleSize, error)) return false;

  size_t frames = input.empty() ? 0 : input[0].size();
  size_t block = static_cast<size_t>(options.blockSize);
  size_t ins = static_cast<size_t>(plugin.InputChannels());
  size_t outs = static_cast<size_t>(plugin.OutputChannels());

  // Buffers for both precisions are allocated each time, and only the ones for the chosen
  // precision are filled and passed.
  std::vector<std::vector<float>> in32(ins, std::vector<float>(block)), out32(outs, std::vector<float>(block));
  std::vector<std::vector<double>> in64(ins, std::vector<double>(block)), out64(outs, std::vector<double>(block));
  std::vector<std::vector<Out>> result(outs, std::vector<Out>(frames));
  std::vector<float*> inPtr32(ins), outPtr32(outs);
  std::vector<double*> inPtr64(ins), outPtr64(outs);
  for (size_t c = 0; c < ins; ++c) {
    inPtr32[c] = in32[c].data();
    inPtr64[c] = in64[c].data();
  }
  for (size_t c = 0; c < outs; ++c) {
    outPtr32[c] = out32[c].data();
    outPtr64[c] = out64[c].data();
  }

  ParameterChanges changes(static_cast<int32>(settings.size() + 1), 4);
  for (const ParamValue& setting : settings) {
    plugin.Controller()->setParamNormalized(setting.id, setting.normalized);
    changes.Add(setting.id, 0, setting.normalized);
  }

  // For example, 1000 frames with a block size of 512 give calls of 512 and 488 frames.
  for (size_t start = 0; start < frames; start += block) {
    size_t n = frames - start < block ? frames - start : block;
    for (size_t c = 0; c < ins; ++c) {
      const std::vector<float>* source = nullptr;
      // A single input channel feeds every plug-in input; with more than one, inputs beyond those
      // given stay silent.
      if (input.size() == 1)
        source = &input[0];
      else if (c < input.size())
        source = &input[c];
      for (size_t i = 0; i < n; ++i) {
        float v = source ? (*source)[start + i] : 0.0f;
        in32[c][i] = v;
        in64[c][i] = v;
      }
    }
    // The settings go only with the first block; later blocks pass no changes.
    IParameterChanges* blockChanges = start == 0 && !settings.empty() ? &changes : nullptr;
    tresult status =
        options.doublePrecision
            ? plugin.Process64(inPtr64.data(), outPtr64.data(), static_cast<int32>(n), blockChanges)
            : plugin.Process32(inPtr32.data(), outPtr32.data(), static_cast<int32>(n), blockChanges);
    if (status != kResultOk) {
      // The plug-in is stopped before the error return, so a failed render does not leave it
      // processing; output stays untouched.
      plugin.Stop();
      SetError(error, "process failed at frame " + std::to_string(start) + " (result " +
                          std::to_string(status) + ")");
      return false;
    }
    for (size_t c = 0; c < outs; ++c)
      for (size_t i = 0; i < n; ++i)
        result[c][start + i] = options.doublePrecision ? static_cast<Out>(out64[c][i]) : out32[c][i];
  }
  plugin.Stop();
  output = std::move(result);
  return true;
}

}  // namespace

bool RenderThrough(PluginInstance& plugin, const std::vector<std::vector<float>>& input,
                   const std::vector<ParamValue>& settings, const RenderOptions& options,
                   std::vector<std::vector<float>>& output, std::string* error) {
  return Render(plugin, input, settings, options, output, error);
}

bool RenderThrough64(PluginInstance& plugin, const std::vector<std::vector<float>>& input,
                     const std::vector<ParamValue>& settings, RenderOptions options,
                     std::vector<std::vector<double>>& output, std::string* error) {
  // options is taken by value, so forcing double precision leaves the caller's options unchanged.
  options.doublePrecision = true;
  return Render(plugin, input, settings, options, output, error);
}

}  // namespace vst3host
