#pragma once
// Where the VST 3 module that the end-to-end tests load lies, at the path the
// build gives it relative to the test program: in the i686 configuration the
// deliverable itself (build/out/Tessivo.vst3), in the x86_64 one a 64-bit
// build of the same sources.

#include <string>

#include "tests/hosts/vst2/Utf8Path.h"

namespace vst3test {

inline std::string TestModulePath() { return vst2host::ExecutableDirectory() + TESSIVO_VST3_TEST_MODULE; }

} // namespace vst3test
