#pragma once
// A host that draws its own interface with OpenGL on the editor's thread: a
// small window of its own inside the tests' shared host window, with its
// own OpenGL context, made current on this thread and holding a few small
// textures of known content. Tests check that the editor leaves the host's
// context current and its objects alone, and puts nothing of its own there.
// UI thread of the test only.

#include <windows.h>
#include <GL/gl.h>

#include <vector>

namespace plugkit::canvas::test {

class HostGl {
public:
  static constexpr int kTextures = 4;

  HostGl();
  ~HostGl();
  HostGl(const HostGl&) = delete;
  HostGl& operator=(const HostGl&) = delete;

  bool Ready() const { return mReady; }
  // Whether the host's context is current on this thread, on its window.
  bool Current() const { return wglGetCurrentContext() == mContext && wglGetCurrentDC() == mDc; }
  void MakeCurrent() const { wglMakeCurrent(mDc, mContext); }
  // How many of the textures still exist with the content they were given
  // (read through whatever context is current: the host's, it is hoped).
  int Intact() const;
  // Objects in the current context that the host did not make: textures
  // besides its own, framebuffers, renderbuffers, buffers, shaders and
  // programs among the first 64 names (the host's context current).
  int ForeignObjects() const;

private:
  static std::vector<unsigned char> Texels(int i);

  HWND mWindow = nullptr;
  HDC mDc = nullptr;
  HGLRC mContext = nullptr;
  GLuint mTextures[kTextures] = {};
  bool mReady = false;
};

} // namespace plugkit::canvas::test
