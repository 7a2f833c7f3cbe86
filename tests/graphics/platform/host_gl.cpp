/*
 * Sets up an OpenGL host beside the editor: a 64x64 child of the shared parent window with its own
 * context, left current on the calling thread, holding four 2x2 textures of known texels. Ready()
 * is true only if every step worked. Intact and ForeignObjects read through whatever context is
 * current, so tests call them with the host's context current.
 */
#include "tests/graphics/platform/host_gl.h"

#include <algorithm>

#include "graphics/platform/GlPixelFormat.h"
#include "tests/graphics/platform/editor_harness.h"

namespace plugkit::canvas::test {

HostGl::HostGl() {
  // Registered once per process on first construction; CS_OWNDC keeps one DC for the window, so
  // the pixel format set on mDc stays.
  static const ATOM cls = [] {
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TessivoTestHostGl";
    return RegisterClassA(&wc);
  }();
  mWindow = CreateWindowExA(0, MAKEINTATOM(cls), "", WS_CHILD | WS_VISIBLE, 600, 0, 64, 64, SharedParent().Handle(),
                            nullptr, GetModuleHandleA(nullptr), nullptr);
  mDc = mWindow ? GetDC(mWindow) : nullptr;
  // Each early return leaves mReady false; the destructor frees only what was made.
  if (!mDc) return;
  if (!plugkit::gl::ApplyEditorPixelFormat(mDc)) return;
  mContext = wglCreateContext(mDc);
  if (!mContext || !wglMakeCurrent(mDc, mContext)) return;
  glGenTextures(kTextures, mTextures);
  for (int i = 0; i < kTextures; ++i) {
    const std::vector<unsigned char> texels = Texels(i);
    glBindTexture(GL_TEXTURE_2D, mTextures[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  // True only if none of the uploads raised a GL error.
  mReady = glGetError() == GL_NO_ERROR;
}

HostGl::~HostGl() {
  if (mContext) {
    // The textures are deleted through their own context, which is then left not current.
    wglMakeCurrent(mDc, mContext);
    glDeleteTextures(kTextures, mTextures);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(mContext);
  }
  if (mDc) ReleaseDC(mWindow, mDc);
  if (mWindow) DestroyWindow(mWindow);
}

int HostGl::Intact() const {
  int intact = 0;
  for (int i = 0; i < kTextures; ++i) {
    if (!glIsTexture(mTextures[i])) continue;
    std::vector<unsigned char> read(16, 0);
    glBindTexture(GL_TEXTURE_2D, mTextures[i]);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    // Counts a texture only if all 16 bytes match the ones it was given.
    intact += read == Texels(i);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return intact;
}

int HostGl::ForeignObjects() const {
  // Beyond OpenGL 1.1: through the current context's entry points.
  using IsFn = GLboolean(APIENTRY*)(GLuint);
  // wglGetProcAddress needs a current context; a missing entry gives null, which the loop skips.
  const auto entry = [](const char* name) {
    return reinterpret_cast<IsFn>(reinterpret_cast<void*>(wglGetProcAddress(name)));
  };
  const IsFn kinds[] = {entry("glIsFramebuffer"), entry("glIsRenderbuffer"), entry("glIsBuffer"), entry("glIsShader"),
                        entry("glIsProgram")};
  int foreign = 0;
  for (GLuint name = 1; name <= 64; ++name) {
    const bool own = std::find(mTextures, mTextures + kTextures, name) != mTextures + kTextures;
    foreign += !own && glIsTexture(name);
    for (IsFn is : kinds) foreign += is && is(name);
  }
  return foreign;
}

std::vector<unsigned char> HostGl::Texels(int i) {
  std::vector<unsigned char> t(16, 255);
  for (int p = 0; p < 4; ++p) {
    // Only red differs: texture 1's third texel gets 40*1+2 = 42, so no two textures match.
    t[4 * p] = static_cast<unsigned char>(40 * i + p);
    t[4 * p + 1] = 200;
    t[4 * p + 2] = 100;
  }
  return t;
}

} // namespace plugkit::canvas::test
