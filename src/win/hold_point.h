// Named points at which a run can be held on purpose, for a test that must see the program in
// the middle of its work, whatever the speed of the machine. When the environment variable
// TAVORA_HOLD_AT is "<name>" or "<name>:<n>", the first (or the n-th) pass of that point sets the
// event "Local\TavoraHold.<name>.held" and waits until the event "Local\TavoraHold.<name>.go" is
// set, five minutes at most, then goes on; every other pass goes straight on. Without the
// variable a point costs one comparison. Only builds with assertions (the tested Debug builds)
// have the points; a release build ignores them.
#pragma once

namespace win {

#ifdef NDEBUG
inline void HoldPoint(const char*) {}
#else
void HoldPoint(const char* name);
#endif

}  // namespace win
