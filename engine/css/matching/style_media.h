// The program's media type: the one medium pages are shown for ("screen"
// unless the preference says otherwise); rules for other media are ignored.
#pragma once

#include <string_view>

#include "engine/css/rules/media_query.h"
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

// A MEDIA attribute's media queries: true when there is none, or one
// matches.
bool MediaTextMatches(std::u16string_view mediaText, const MediaContext& context);
