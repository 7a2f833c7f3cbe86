#pragma once
// IChannelSlot: one possible input or output channel of the processor. The
// processor (core/IProcessor.h) creates one slot per channel of its widest
// layout, owns them for its whole life and never adds or removes one.
//
// Thread contract: the slot belongs to whoever holds the processor's set-up
// gate: the audio thread while a block runs, or a set-up call applying its
// change while none does (core/IStreamSetup.h). Its scratch is part of the
// processor's scratch memory, which only a change of the block size replaces.

#include "core/IStringBuffer.h"

namespace plugkit {

struct IChannelSlot {
  // Set by the binding for the channels that the host actually provides. An
  // unconnected slot consumes no host buffer and its entry points at its own
  // (silent) scratch.
  bool connected = false;
  // This channel's entry in the processor's channel-pointer array: the buffer
  // that ProcessAudio sees for the channel.
  double** entry = nullptr;
  // The host's buffers of the block being bound (input slots use hostInput,
  // output slots hostOutput). Borrowed from the host, valid only until the
  // block has run; the processor forgets them afterwards.
  const float* hostInput = nullptr;
  float* hostOutput = nullptr;
  // Block-size float64 samples (owned by the processor; null while the block
  // size is 0): the converted input, or the output that ProcessAudio writes
  // before it goes back to the host.
  double* scratch = nullptr;
  IStringBuffer label;

  double* Scratch() const { return scratch; }
};

} // namespace plugkit
