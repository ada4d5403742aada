// From a Document native's object to the windows of its page: the editing
// view, and the frame window that holds the editing view or, for a page
// shown only as a frameset, the frameset view.
#pragma once

#include "script/runtime/js_api.h"

class CFrameWnd;
class CorvelDoc;
class CorvelFrame;
class CorvelView;

CFrameWnd* GetDocumentParentFrame(JSObject* object);
CorvelFrame* GetDocumentCorvelFrame(JSObject* object);
CorvelView* GetDocumentCorvelView(JSObject* object);

// The application's selection manager catches up with the selection as it
// is now, telling its listeners what changed.
void ReportPendingSelectionChanges();

// The page shown again after its encoding changed: its editing views laid
// out anew with the new encoding's fonts, its other views redrawn, and the
// active frame's download size counted in the new encoding.
void ShowPageInNewEncoding(CorvelDoc* page);
