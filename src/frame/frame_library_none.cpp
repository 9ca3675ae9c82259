// Application libraries are Windows programs: off Windows there is none to open.
#include "frame/frame_library.h"

std::unique_ptr<FrameLibrary> OpenFrameLibrary(const std::string&) { return nullptr; }
