// Measures or draws one entry of a style list, or its selection field, in
// the look of the rule its text names on the page whose scripts run: over
// the face at the page's selection, the rule's font, size (limited),
// colours (the text kept readable on its background) and alignment, put
// into the context as laid-out text is; plain text without a page or a
// rule.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CComboBox;
class CorvelDoc;

// itemId -1, itemData -1 or the edit-field state mark the selection field.
// In measure mode rect becomes (0, 0, width, height) of the entry.
// The face at the selection of the page's first editing view, when it is
// not the font list's default entry: its first name. Empty otherwise.
CString PreviewSelectionFace(CorvelDoc& page);

void DrawStyleItem(CComboBox& combo, int itemId, ULONG_PTR itemData, UINT itemAction, UINT itemState, HDC dc,
                   RECT& rect, bool measure);
