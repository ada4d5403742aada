// The text of a design-notes file: an XML document with one "infoitem"
// element per note, its key and value as attributes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pl {

using NoteMap = std::map<std::u16string, std::u16string>;

std::string WriteNotesText(const NoteMap& notes);
// Nothing when the text is not a notes document.
std::optional<NoteMap> ReadNotesText(std::string_view text);

}  // namespace pl
