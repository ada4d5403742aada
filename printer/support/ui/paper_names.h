// The names of the papers the document printer offers, in its own texts.
#pragma once

#include <cstdint>

// The name of a paper of the standard papers, loaded on first use and kept
// for the life of the module; null for another id or a name that cannot be
// loaded.
const char16_t* GetPaperName(std::int32_t paperId);
