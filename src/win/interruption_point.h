// Named points at which a run can be interrupted on purpose, to test what a run killed at that
// very moment leaves behind. When the environment variable TAVORA_INTERRUPT_AT names a point,
// the process ends there at once, exactly as a kill ends it (no clean-up, no destructors), with
// the exit code kInterruptedExitCode. Without the variable a point costs one comparison.
#pragma once

namespace win {

constexpr unsigned long kInterruptedExitCode = 0x1A7;

void InterruptionPoint(const char* name);

}  // namespace win
