// What a style drop-down entry previews: the class rule its text names,
// or, for the localized name of a heading level, the page's rule for that
// heading; and the limits on the preview's font size.
#pragma once

#include "platform/base/strings/cstring.h"

inline constexpr int kSelectionFieldMaxFontSize = 18;
inline constexpr int kListEntryMaxFontSize = 100;

// 1 to 6 when the text is the UI text of "heading/h<level>", else 0.
int HeadingLevelOf(const CString& entryText);
// "h<level>" for a heading entry, else "." and the text.
CString PreviewSelector(const CString& entryText);
int LimitPreviewFontSize(int size, bool selectionField);
