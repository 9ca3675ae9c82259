// Named points at which a run can be interrupted on purpose, to test what a run killed at that
// very moment leaves behind. When the environment variable TAVORA_INTERRUPT_AT names a point,
// the process ends there at once, exactly as a kill ends it (no clean-up, no destructors), with
// the exit code kInterruptedExitCode. Without the variable a point costs one comparison. Only
// builds with assertions (the tested Debug builds) have the points; a release build ignores them.
#pragma once

namespace win {

constexpr unsigned long kInterruptedExitCode = 0x1A7;

#ifdef NDEBUG
inline void InterruptionPoint(const char*) {}
#else
void InterruptionPoint(const char* name);
#endif

}  // namespace win
