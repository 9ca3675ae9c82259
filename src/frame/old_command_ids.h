// Command ids that older product versions used, and their current ids.
#pragma once

#include <cstdint>

// The current id for an old one; any other id unchanged. Each id is translated once: 34647
// becomes 34638, not 34617.
std::uint32_t TranslateOldCommandId(std::uint32_t id);
