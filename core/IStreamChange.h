#pragma once
// IStreamChange: what one set-up call of a host changes about the stream, as
// the bindings hand it to IProcessor::ChangeStream. A field left empty
// changes nothing. A change reaches the blocks whole: no block ever runs with
// part of it (see core/IProcessor.h).

#include <cstdint>
#include <optional>

namespace plugkit {

struct IStreamChange {
  // Finite and above 0; anything else refuses the whole change.
  std::optional<double> sampleRate;
  // 1 or more (a larger one than IProcessor::kMaxBlockSize counts as that);
  // 0 or less refuses the whole change.
  std::optional<int32_t> blockSize;
  // Reaches the product's OnActiveChange.
  std::optional<bool> active;
  // The first n input (output) channels become connected, the others
  // unconnected; n is taken within 0 and the number of channels.
  std::optional<int32_t> connectedInputs;
  std::optional<int32_t> connectedOutputs;
  // The stream restarts (the product's OnStreamReset), after all of the above.
  bool resetStream = false;
};

} // namespace plugkit
