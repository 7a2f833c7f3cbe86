#pragma once
// pow, sin and cos on doubles whose results do not depend on the calling
// thread, for the values a plug-in's sound is made of.
//
// The C runtime's functions compute on the x87 unit, and their results follow
// its precision and rounding control, which is the thread's own: Windows
// starts a thread at 53-bit precision rounding to nearest, but a host may run
// its threads otherwise (32-bit hosts at 64-bit precision, or at 24 bits after
// creating a Direct3D 9 device), and Wine starts 32-bit threads at 64 bits. The
// same parameter would then give a different pitch ratio on another host, or
// on another of the host's threads, and the 32-bit deliverable would not
// render what the 64-bit one renders. These functions compute with the x87
// unit's precision and rounding as Windows starts a thread, and give the
// caller's setting back.
//
// Threads: any, the audio thread included; nothing allocates, locks or waits.

namespace plugkit {

double DoublePow(double base, double exponent);
double DoubleSin(double radians);
double DoubleCos(double radians);

} // namespace plugkit
