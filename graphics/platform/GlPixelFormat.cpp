/*
 * Gives a window's device context a double-buffered RGBA OpenGL pixel format, with 32 colour, 24
 * depth and 8 stencil bits, so that an OpenGL context can be made for it.
 */
#include "graphics/platform/GlPixelFormat.h"

#include <windows.h>

namespace plugkit::gl {

bool ApplyEditorPixelFormat(void* deviceContext) {
  HDC dc = static_cast<HDC>(deviceContext);
  if (!dc) return false;
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 32;
  pfd.cDepthBits = 24;
  pfd.cStencilBits = 8;
  pfd.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(dc, &pfd);
  // ChoosePixelFormat picks the nearest format the driver offers, or 0 when it offers none; false
  // then, or when SetPixelFormat refuses it.
  return format != 0 && SetPixelFormat(dc, format, &pfd);
}

} // namespace plugkit::gl
