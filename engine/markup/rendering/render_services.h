// What the rendering of server markup takes from the subsystems above the
// document model: the page document (its listeners, run factory, parser,
// document type and styles), its active editing view, the source-mode
// switch and the script layer (renderer pages, their functions, regular
// expressions). Each owner installs its calls at start-up; until then the
// neutral answer beside each slot applies and nothing is rendered.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class EditListener;
class RunFactory;
struct Run;
struct RunRange;

// How the style lookup table sees a range.
enum StyleContentAnswer : int {
  kNoStyleContent = 0,
  kHoldsStyleContent = 1,  // the range holds style-sheet content: restyle the whole document
  kStyledRunsInRange = 2,  // only the range's runs need their styles again
};

struct RenderServices {
  // Listener registration with the page document; a negative answer is a
  // failure (-1).
  int (*addListener)(CorvelDoc* doc, EditListener* listener, DWORD_PTR& cookie) = nullptr;
  void (*removeListener)(CorvelDoc* doc, EditListener* listener, DWORD_PTR cookie) = nullptr;
  // The document's run factory (none).
  RunFactory* (*runFactory)(CorvelDoc* doc) = nullptr;
  // Parses markup into the container as the document reads pages; 0 on
  // success (-1).
  int (*parseMarkupInto)(CorvelDoc* doc, const CString& markup, Run* container) = nullptr;
  // The server language of the document's type ("").
  CString (*serverLanguage)(CorvelDoc* doc) = nullptr;
  // The style lookup table's answer for a range (kNoStyleContent) and the two
  // ways of applying styles again (nothing).
  int (*styleContentOfRange)(CorvelDoc* doc, const RunRange& range) = nullptr;
  void (*rebuildStyles)(CorvelDoc* doc) = nullptr;
  void (*reapplyStyles)(CorvelDoc* doc, const RunRange& range) = nullptr;
  // The document's active editing view before and after a range is rendered
  // (nothing).
  void (*viewWillRender)(CorvelDoc* doc, const RunRange& range) = nullptr;
  void (*viewRendered)(CorvelDoc* doc, const RunRange& range) = nullptr;
  // The program's source-mode switch (off).
  bool (*sourceMode)() = nullptr;
  void (*setSourceMode)(bool on) = nullptr;
  // A renderer page loaded as a page document with its scripts (none), freed
  // with closeRendererPage.
  CorvelDoc* (*openRendererPage)(const CString& path) = nullptr;
  void (*closeRendererPage)(CorvelDoc* page) = nullptr;
  // Whether the page's scripts define the function (false).
  bool (*pageDefinesFunction)(CorvelDoc* page, const CString& name) = nullptr;
  // Calls the function with the script object of the run; 0 with the return
  // value as a string, else the script layer has reported the error (-1).
  int (*callPageFunction)(CorvelDoc* page, const CString& name, Run* run, CString& result) = nullptr;
  // Regular expressions of the script engine: a compiled pattern (none),
  // and its next match at or after start: the match's position (-1 none),
  // length and groups.
  void* (*compileRegExp)(const CString& expression, bool global, bool ignoreCase) = nullptr;
  int (*execRegExp)(void* regExp, const CString& text, int start, int& length, CStringArray& groups) = nullptr;
  void (*freeRegExp)(void* regExp) = nullptr;
};

RenderServices& GetRenderServices();
