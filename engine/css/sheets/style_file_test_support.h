// Shared helpers of the style sheet file tests.
#pragma once

#include <string>

#include "engine/css/matching/style_run_data.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

// Goes through FromNative because the scratch folder yields a native path, while the style code
// takes CString.
inline CString PathOf(const pl::ScratchFolder& folder, const std::string& name) {
  return CString(pl::FromNative(folder / name));
}

// UTF-8 lets tests compare with plain literals; style must not be null.
inline std::string StyleText(const Run* style) { return pl::ToUtf8(GetStyleElementText(*style)); }
