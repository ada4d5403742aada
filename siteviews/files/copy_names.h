// The name of a copy made in a folder: "Copy of name", then numbered
// "Copy [2] of name" onwards until one is free.
#pragma once

#include <functional>

#include "platform/base/strings/cstring.h"

inline constexpr int kCopyNameCandidates = 100;

// A copy of a numbered copy drops the earlier prefix. Empty when none of
// the candidates is free (the caller tells the user).
CString FirstFreeCopyName(const CString& folder, const CString& name,
                          const std::function<bool(const CString&)>& nameExists);
