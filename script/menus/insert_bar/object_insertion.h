// What activating an insert bar button does: run its command, or ask its
// object file for markup (or for a drawing tool) and put the markup into
// the page at the selection as one undoable edit.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CPod;
class CorvelDoc;
struct Run;

// A click on the button, its command id or a script's insert by name;
// assetArgs (may be null) reach objectTag when the object is an asset.
void ActivateButton(CPod* button, const CStringArray* assetArgs);
// The object's markup into the active page as one edit; with dropPos (may
// be null) at that place, which must lie in the page. errorShown (may be
// null) tells that the object showed its own message. True when markup
// (or a self-insertion) was obtained.
bool InsertObjectFromButton(CPod* button, bool asLayer, bool forceChecks, const CStringArray* assetArgs,
                            bool* errorShown, const RunPos* dropPos);
// With useStored (and no forceChecks) the markup waits for the object's
// dialog instead; with reparse it comes back with media sizes set.
bool GetObjectMarkup(CPod* button, CString& markup, bool useStored, bool reparse, bool forceChecks,
                     const CStringArray* assetArgs, bool* errorShown);
// Puts the markup in at the selection, or at position (may be null). Local
// pictures that did not come from the site's shared assets are held to the
// role's image rules first: one they refuse keeps the markup out.
void InsertObjectMarkup(CPod* button, const CString& markup, bool asLayer, const RunPos* position, bool fromAssets);

// The object's own tool; false when it names none.
bool StartObjectTool(CPod* button);
void StartMarqueeTool(CPod* button);
void OnObjectMarqueeDrawn(const RECT& rect, CPod* button);
void InsertObjectAtClick(CPod* button);

// The object's dialog, when its setup steps allow it; its OK inserts.
void RunObjectDialog(CPod* button);
bool OnObjectDialogOK(CPod* button);

// An image (or image input) gets the WIDTH and HEIGHT it lacks from its
// picture; a movie OBJECT or EMBED the size of its movie.
void SetMediaSizeAttributes(Run* run, CorvelDoc* document);

// The opcode of an inserted object's edit (replayed as insertHTML).
constexpr int kInsertObjectOpcode = 43;
