// Shared helpers of the site administration tests.
#pragma once

#include <string>

#include "platform/base/strings/cstring.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/verir_utils.h"

inline std::string AdminUtf8(const CString& text) { return pl::ToUtf8(text.View()); }

// The host database stand-in of tests: no name resolves.
inline bool NoHostResolves(const std::string&, QVVerIR::HostEntry&) { return false; }
