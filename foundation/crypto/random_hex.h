// Random hexadecimal text for temporary names and the names of unpublished
// drafts.
#pragma once

#include "platform/base/strings/cstring.h"

// count lower-case hexadecimal digits from the system's cryptographic
// generator: the names of drafts are their only protection on a shared
// server, so they must not be guessable from the time or earlier names.
// Throws std::runtime_error when the generator cannot deliver.
CString RandomHexString(int count);
