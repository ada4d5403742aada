// The Document rows that change the page at the selection or read what it
// holds: markup and text, the attribute of a selected element, blocks,
// source formatting, behaviors, links and the frame's grid spacing. Each
// change is one undoable edit.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CView;
class CWnd;
class CorvelDoc;
class StyleValuesSelection;
struct RunRange;

std::span<const JSFunctionSpec> EditingDocumentFunctions();

// What the site list, the editing view and the page dialogs do not offer
// these rows yet; each owner installs its slot, the neutral answer beside
// each applies until then.
struct EditingNeighbours {
  // Whether the site of a page has its direct-edit flag set (false).
  bool (*siteDirectEdit)(const CString& pageURL) = nullptr;
  // The style values the view knows for its selection's elements, merged
  // into those the page's styles gave (nothing).
  void (*mergeViewElementStyles)(CView* view, StyleValuesSelection& values) = nullptr;
  // The Insert Link dialog over the page's selection, modal (nothing).
  void (*insertLinkDialog)(CorvelDoc* page) = nullptr;
  // The insert bar's check of runs just inserted at the range, which may
  // show its optional notice; false keeps the selection where it was
  // (true).
  bool (*checkInsertedRuns)(CorvelDoc* page, const RunRange& inserted) = nullptr;
  // A caret moved past the embedded object that starts at it, as the
  // extension layer places insertions (unchanged).
  void (*adjustForEmbeddedObjects)(CorvelDoc* page, RunRange& caret) = nullptr;
  // The conferencing server's web-item selector, titled and owned as
  // given: true with the chosen address and target, false when cancelled
  // (false).
  bool (*chooseWebItem)(CWnd* owner, const CString& title, CString& address, CString& target) = nullptr;
};
EditingNeighbours& GetEditingNeighbours();
// Whether the site of the page's address has its direct-edit flag set.
bool IsDirectEditSiteURL(const CString& pageURL);
