// Converting APPLET, EMBED and OBJECT elements: the element goes into a
// NOSCRIPT, a SCRIPT before it holds the converter's generated call, and
// the converter's include files are linked from the HEAD. The editing
// code treats a converted group as one unit through the adjustments.
#pragma once

#include "engine/model/positions/run_pos.h"

class CorvelDoc;
class CorvelView;
struct PendingDocumentEdit;
struct Run;

// Conversion options.
inline constexpr int kConvertCreate = 4;  // the NOSCRIPT and the SCRIPT may be made
inline constexpr int kConvertUpdate = 2;  // an existing generated script may be rewritten
// The recorded edit of a conversion.
inline constexpr int kConvertActiveContentOpcode = 280;

// Whether "Fixup Active Content" applies: always while the user's fix-up
// runs, else as the preference says (on by default).
bool ActiveContentFixupEnabled();
// Whether the page is a library item, where nothing is created.
bool IsActiveContentLibraryItem(CorvelDoc* document);
// True when the page was changed; options lose kConvertCreate where it may
// not apply.
bool ConvertActiveContentElement(CorvelDoc* document, Run* element, int& options, PendingDocumentEdit& edit);
bool ConvertActiveContentInRange(CorvelDoc* document, const RunRange& range, int options);

// A range starting at a complete group's element or NOSCRIPT becomes the
// whole group, from before its SCRIPT to after its NOSCRIPT.
bool ExpandRangeToGroup(RunRange& range);
// -1 moved before the group's first shown member, 1 after its NOSCRIPT,
// direction when inside the element, else 0.
int AdjustPositionForGroup(CorvelView* view, RunPos& position, int direction);
// Both ends out of any group they fall in; true when anything moved.
bool AdjustRangeForGroups(CorvelView* view, RunRange& range, int kind);
