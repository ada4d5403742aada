// The editing view's text formatting commands (character tags, alignment,
// lists, paragraph formats, indent, font size, face and colour, link
// targets, selecting an enclosing tag, source formatting) and the view
// operations behind the script functions on character and font markup.
#pragma once

#include <vector>

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class CorvelView;

// What a command id stands for; 0 when the id is none of the table's.
int CharacterTagOfCommand(UINT id);
// The value of a size, face or target command: its menu item's text with
// the accelerator marks removed ("(&" and after it cut unless the
// interface language is "jpn").
CString MenuItemValue(const CString& itemText, bool japaneseInterface);
// The tagged elements enclosing the range, outermost first (the order of
// the tag selector), below the document's root.
std::vector<Run*> EnclosingTagRuns(const RunRange& range);

// For scripts: whether the selection carries the tag (B also by STRONG);
// false for a tag the registry does not know.
bool HasCharacterMarkup(CorvelView& view, const CString& tagName);
// For scripts: the selection loses its alignment; false when no range was
// walked.
bool RemoveSelectionAlignment(CorvelView& view);
// For scripts: COLOR, FACE or SIZE of the selection; false for another
// attribute or without an answer.
bool GetFontMarkup(CorvelView& view, const CString& attributeName, CString& value);
// The computed style property of the selection: found (with the value), or
// not set (the empty text; still true).
bool GetComputedCSSProperty(CorvelView& view, int propertyId, CString& value);
