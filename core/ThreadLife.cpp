#include "core/ThreadLife.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace plugkit {

bool ThreadHasEnded(uint32_t threadId) {
  HANDLE handle = OpenThread(SYNCHRONIZE, FALSE, threadId);
  // No thread of that number exists any more. Any other failure (no handles
  // left) proves nothing.
  if (!handle) return GetLastError() == ERROR_INVALID_PARAMETER;
  // Someone still holds a handle to it: it has ended once it is signalled.
  const bool ended = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
  CloseHandle(handle);
  return ended;
}

bool ThreadRuns(void* threadHandle) {
  return threadHandle && WaitForSingleObject(static_cast<HANDLE>(threadHandle), 0) == WAIT_TIMEOUT;
}

void PinModuleForProcess() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&PinModuleForProcess), &module);
}

} // namespace plugkit
