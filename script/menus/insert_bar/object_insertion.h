// What activating an insert bar button does: run its command, or ask its
// object file for markup (or for a drawing tool) and put the markup into
// the page at the selection as one undoable edit.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CPod;
class CorvelDoc;
struct Run;

// A click on the button, its command id or a script's insert by name;
// assetArgs (may be null) reach objectTag when the object is an asset.
void ActivateButton(CPod* button, const CStringArray* assetArgs);
bool InsertObjectFromButton(CPod* button, bool asLayer, const CStringArray* assetArgs, bool* errorShown);
// True when markup (or a self-insertion) was obtained; errorShown (may be
// null) tells that the object showed its own message.
bool GetObjectMarkup(CPod* button, CString& markup, const CStringArray* assetArgs, bool* errorShown);
void InsertObjectMarkup(CPod* button, const CString& markup, bool asLayer);

// The object's own tool; false when it names none.
bool StartObjectTool(CPod* button);
void StartMarqueeTool(CPod* button);
void OnObjectMarqueeDrawn(const RECT& rect, CPod* button);
void InsertObjectAtClick(CPod* button);

// An image (or image input) gets the WIDTH and HEIGHT it lacks from its
// picture; a movie OBJECT or EMBED the size of its movie.
void SetMediaSizeAttributes(Run* run, CorvelDoc* document);
// The frame size of a movie file, from its header; false when unknown.
bool ReadSWFSize(const CString& path, int& width, int& height);

// The opcode of an inserted object's edit (replayed as insertHTML).
constexpr int kInsertObjectOpcode = 43;
