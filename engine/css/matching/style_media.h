// The program's media type: the one medium pages are shown for ("screen"
// unless the preference says otherwise); rules for other media are ignored.
#pragma once

#include <string_view>

#include "platform/base/strings/cstring.h"

const CString& GetProgramMediaType();
// Sets the type only when it differs (any letter case); pages follow it at
// their next style query.
void SetProgramMediaType(const CString& mediaType);
inline void ProgramMediaType(const CString& mediaType) { SetProgramMediaType(mediaType); }
// Changes whenever the media type does.
unsigned GetProgramMediaGeneration();

// Reads "Style Sheet Preferences" / "Media Type" (default "screen") into the
// program's media type.
void StyleSheetMediaTypePreference();

// A MEDIA attribute's comma-separated list: true when it is empty, or an
// entry (its first word, for media queries) is "all" or the type.
bool MediaTextMatches(std::u16string_view mediaText, std::u16string_view mediaType);
