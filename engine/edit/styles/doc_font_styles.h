// The document-wide side of font edits in style mode: the page sheet they
// write to, the clean-ups after an edit (auto-created classes that only say
// bold or italic become tags, bold and italic tags fold into a classed
// element's class, auto-created rules nobody uses go) and writing the page's
// sheets back as a step of the open edit.
#pragma once

#include <memory>

#include "engine/model/positions/run_pos.h"

class CorvelDoc;
class StyleFolder;

struct PageStyleSheet {
  std::shared_ptr<StyleFolder> root;  // keeps the folder alive
  StyleFolder* sheet = nullptr;       // the page's first STYLE not locked; null when none
};
PageStyleSheet FindPageStyleSheet(CorvelDoc& doc);

// Auto-created class rules of the page's STYLE sheets (not locked) that no
// element names are removed; true when any was.
bool RemoveUnusedClassRules(CorvelDoc& doc);
// Rewrites the page's STYLE elements from their sheets as a step of the
// open edit, and has the page's styles computed again.
void WriteBackPageSheets(CorvelDoc& doc, StyleFolder& root, const RunRange& selection);

// Both answer whether they changed something; each is one step.
bool ConvertClassStylesToTags(CorvelDoc& doc, const RunRange& range, StyleFolder* folder);
bool ConvertTagsToClassStyles(CorvelDoc& doc, const RunRange& range, StyleFolder* folder);
