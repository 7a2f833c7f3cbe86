#pragma once
// What the end of a thread means to code that works across threads: whether
// a thread has ended, and keeping this module loaded for code of ours that
// another thread may still be running once a host's call has returned (a
// host may unload the module right after its last call).
//
// Threads: any. ThreadHasEnded makes one system query and neither allocates,
// locks nor waits, so the audio thread may ask it (the set-up gate does, only
// when a block meets another thread's). PinModuleForProcess is for set-up and
// user-interface work, not for the audio thread.

#include <cstdint>

namespace plugkit {

// Whether the thread with this id has ended. False while it may still run,
// and whenever the system cannot tell (a handle that could not be opened for
// another reason than there being no such thread): a caller never takes over
// what a live thread holds. Windows gives an ended thread's id to a new thread
// once nothing holds the old one, so an id alone may come to name another
// thread; a caller that must not mistake one for the other keeps a handle.
bool ThreadHasEnded(uint32_t threadId);

// Whether the thread of this handle (SYNCHRONIZE access) still runs; false
// for a null handle. A handle, unlike an id, always names the same thread.
bool ThreadRuns(void* threadHandle);

// Keeps the module that holds this code loaded until the process ends,
// whatever the host unloads: for a system timer left to its own thread, which
// still calls into the module once, and for a thread that did work for
// another and may still be returning through the module's code.
void PinModuleForProcess();

} // namespace plugkit
