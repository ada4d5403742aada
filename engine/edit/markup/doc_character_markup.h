// The document's character and font formatting operations: applying and
// removing a character tag, and setting and clearing a font property as a
// FONT attribute. A range with extent is changed as one undoable edit; a
// caret changes only the formatting state for the text typed next, and is
// recorded as a history step of its own. selection (may be null) is the
// selection to keep afterwards.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;
class EditDescriptor;
struct AttrList;

// force sends a caret to the range form too (an empty element at the caret).
HRESULT ApplyCharacterMarkup(CorvelDoc& doc, const RunRange& range, int tagId, const AttrList* attributes,
                             const RunRange* selection, bool force);
// The character tags chosen at this caret (Ctrl+B with nothing selected)
// put around it as empty elements, the caret inside them, for the text
// typed next.
void ApplyPendingCharacterTags(CorvelDoc& doc, RunRange& caret);
HRESULT ApplyCharacterMarkupToRange(CorvelDoc& doc, const RunRange& range, int tagId, const AttrList* attributes,
                                    const RunRange* selection);
HRESULT RemoveCharacterMarkup(CorvelDoc& doc, const RunRange& range, int tagId, const RunRange* selection);
HRESULT RemoveCharacterMarkupFromRange(CorvelDoc& doc, const RunRange& range, int tagId, const RunRange* selection,
                                       bool noMerge);

// FACE, SIZE or COLOR on FONT elements; with useStyles (tag SPAN) FACE,
// SIZE, COLOR, BGCOLOR, BOLD or ITALIC as a style property, put into
// classes of the page's own STYLE sheet where one exists. Removing clears
// the other representation of the property as well (recurse).
HRESULT ApplyFontMarkup(CorvelDoc& doc, const RunRange& range, int tagId, int attrId, const CString& value,
                        const RunRange* selection, bool force, bool useStyles);
HRESULT ApplyFontMarkupToRange(CorvelDoc& doc, const RunRange& range, int tagId, int attrId, const CString& value,
                               const RunRange* selection, bool useStyles = false);
HRESULT RemoveFontMarkup(CorvelDoc& doc, const RunRange& range, int tagId, int attrId, const RunRange* selection,
                         bool useStyles);
HRESULT RemoveFontMarkupFromRange(CorvelDoc& doc, const RunRange& range, int tagId, int attrId,
                                  const RunRange* selection, bool noMerge, bool useStyles = false,
                                  bool recurse = false);

// The descriptors these operations record: applying (apply set) or removing
// a character tag, and applying or removing a font property.
EditDescriptor CharacterMarkupDescriptor(int tagId, bool apply);
EditDescriptor ApplyFontMarkupDescriptor(int attrId, const CString& value);
EditDescriptor RemoveFontMarkupDescriptor(int attrId);
