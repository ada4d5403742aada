// The table of known custom tags: tags that stand in markup for server-side
// code and must be kept whole where markup is scanned as text (addresses,
// attribute values).
#pragma once

#include <string_view>

// Whether name is a known custom tag, and whether its content is markup
// (parsed) or raw text. Names beginning with "@" and application-server tags
// (at least three characters beginning with "bq", case ignored) are always
// known, with parsed content.
bool IsKnownCustomTag(std::u16string_view name, bool& contentParsed);

// Tag specifications enter their tags here at start-up (case ignored).
void RegisterCustomTag(std::u16string_view name, bool contentParsed);
void ClearCustomTags();
