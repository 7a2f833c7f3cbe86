// The editor window's OpenGL context: creation with the OpenGL 2 entry
// points, binding around every drawing path, the back buffer.
#include "graphics/platform/ICanvasWin.h"

#include <windows.h>

#include "graphics/platform/GlEntryPoints.h"
#include "graphics/platform/GlPixelFormat.h"
#include "graphics/platform/WindowHandle.h"

namespace plugkit {
namespace canvas {

// Pixel format, context, binding, entry points. On failure the caller
// undoes everything through CloseWindowOnly (which deletes the context).
bool ICanvasWin::CreateGlContext() {
  HWND hwnd = Hwnd(mWindow);
  if (!hwnd) return false;
  HDC dc = GetDC(hwnd);
  if (!dc) return false;
  bool ok = gl::ApplyEditorPixelFormat(dc);
  if (ok) {
    mGlContext = wglCreateContext(dc);
    ok = mGlContext != nullptr;
  }
  ReleaseDC(hwnd, dc);
  if (!ok || !BindGlContext()) return false;
  // The entry points are resolved for this context; a driver without
  // OpenGL 2 leaves them unloaded and the NanoVG context is then refused.
  return gl::LoadGlEntryPoints();
}

void ICanvasWin::DestroyGlContext() {
  if (!mGlContext) return;
  HGLRC context = static_cast<HGLRC>(mGlContext);
  // Binds still open (a failed opening) end here: what the outermost found
  // current is current again, and the inner ones have nothing left to undo.
  if (!mBindings.empty()) {
    mBindings.resize(1);
    UnbindGlContext();
  }
  if (wglGetCurrentContext() == context) wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
  mGlContext = nullptr;
}

bool ICanvasWin::BindGlContext() {
  // Nothing to bind, and no screen DC either; a window that went while a
  // bind was open is no longer drawn on either.
  if (!mWindow || !mGlContext) return false;
  HWND hwnd = Hwnd(mWindow);
  HDC dc = GetDC(hwnd);
  if (!dc) return false;
  HDC savedDc = wglGetCurrentDC();
  HGLRC saved = wglGetCurrentContext();
  // What is current decides, not whether a bind is open already: a host may
  // have made its own context current inside a call the editor made to it
  // while bound (its answer to a size request, a paint it ran meanwhile).
  const bool switching = saved != static_cast<HGLRC>(mGlContext) || savedDc != dc;
  if (switching && !wglMakeCurrent(dc, static_cast<HGLRC>(mGlContext))) {
    // A failed switch leaves no context current: the previous one comes back.
    ReleaseDC(hwnd, dc);
    if (saved && savedDc) wglMakeCurrent(savedDc, saved);
    return false;
  }
  mBindings.push_back(IGlBinding{savedDc, saved, switching});
  return true;
}

void ICanvasWin::UnbindGlContext() {
  if (mBindings.empty()) return;
  const IGlBinding binding = mBindings.back();
  mBindings.pop_back();
  if (mWindow) ReleaseDC(Hwnd(mWindow), static_cast<HDC>(DrawingContextHandle()));
  if (!binding.Switched) return;
  HGLRC saved = static_cast<HGLRC>(binding.Context);
  HDC savedDc = static_cast<HDC>(binding.Dc);
  if (saved && savedDc)
    wglMakeCurrent(savedDc, saved);
  else
    wglMakeCurrent(nullptr, nullptr);
}

void ICanvasWin::RebuildBackBuffer() {
  if (!BindGlContext()) return;
  ICanvasNanoVG::RebuildBackBuffer();
  UnbindGlContext();
}

} // namespace canvas
} // namespace plugkit
