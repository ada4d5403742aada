// The Document rows that work with the site-wide parts of a page: its
// template (apply, update, the editable region of the selection), its
// library items and the site's shared assets, and two questions about the
// page's site.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"
#include "templates/files/template_replacement.h"

class CorvelDoc;
struct Run;
struct RunRange;

std::span<const JSFunctionSpec> TemplateDocumentFunctions();

// The library-item row the shared-asset dialog runs for a library item
// (it reports itself as "insertLibraryItem"): the item at the selection,
// detached from its file when keepLinked is false (a second argument).
bool InsertLibraryItemNative(JSContext* cx, unsigned argc, JS::Value* vp);

// The index, in document order from 0, of the page's editable region that
// holds the range; -1 when none does, -2 when the range crosses a region's
// bound. withTemplateRegions counts the regions a template defines too.
int FindEditableRegionIndex(CorvelDoc& page, const RunRange& range, bool withTemplateRegions);

// The shared-asset dialog's choice.
struct SharedAssetChoice {
  int kind = 0;  // 1 library item, 2 image, 3 animation
  CString address;
  CString text;
  bool keepLinked = true;
};

// What the template and library-item engine, the workspace, the site
// administration, the shared-asset dialog and the insert bar, not built
// yet, do for these rows; each owner installs its slot. Site-manager
// exceptions may leave any of them.
struct TemplateNeighbours {
  // The page is updated with the selection from its library items and/or
  // its template (false), optionally after a replacement.
  bool (*updateCurrentPage)(CorvelDoc* page, const RunRange& selection, bool libraryItems, bool fromTemplate,
                            const TemplateReplacement* replacement) = nullptr;
  // The product document applies the template at the address (empty:
  // none) with the flag (false).
  bool (*applyTemplate)(CorvelDoc* page, const CString& address, bool flag) = nullptr;
  // The library item file goes in at the selection (false: not inserted,
  // or the page has no local path).
  bool (*insertLibraryItem)(CorvelDoc* page, const RunRange& selection, const CString& path) = nullptr;
  // The workspace of the active document frame's window is in its edit
  // state (false).
  bool (*workspaceEditing)() = nullptr;
  // The site's shared-asset list as the site's and the role's settings
  // give it: -1 when either settings are missing, else whether the list
  // that applies is empty (1) or not (0).
  int (*sharedAssetListEmpty)(const CString& siteAddress) = nullptr;
  // The insert-shared-asset dialog, modal over the active document frame,
  // opened on the kind; false on Cancel.
  bool (*sharedAssetDialog)(int kind, SharedAssetChoice& choice) = nullptr;
  // The insert bar runs the insert object whose file's base name is the
  // kind name with the arguments; false when it has none of that name.
  bool (*insertBarObject)(const CString& kindName, const CString& address, const CString* text) = nullptr;
};
TemplateNeighbours& GetTemplateNeighbours();
