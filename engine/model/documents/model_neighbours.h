// What positions, run queries, range utilities, run handlers and the
// selection manager take from subsystems built on top of the document model:
// the markup subsystem's added tag specifications and tag libraries, the
// layout's positioning answers, the font table, the page document, the
// application and its idle loop. Each owner installs its function at
// start-up; until then the neutral answer stated beside each slot applies.
#pragma once

#include "platform/base/system/windef.h"

class CorvelDoc;
class HTMLTagRules;
class RunFactory;
class SelectionIdleHandler;
class StyleLookupTable;
struct Run;

struct ModelNeighbours {
  // The standard tag an added tag definition names as the tag's equivalent
  // (the tag itself).
  int (*mapThirdPartyTag)(int tagId) = nullptr;
  // Whether the tag has an added tag specification that fits the active
  // document (false).
  bool (*hasThirdPartyTagSpec)(int tagId) = nullptr;
  // Whether the tag-library registry defines the tag in a library other than
  // its HTML tag library (false).
  bool (*tagDefinedByNonHTMLLibrary)(int tagId) = nullptr;
  // The layout's positioning tests of a run under a style lookup table
  // (false).
  bool (*isRunAbsolutelyPositioned)(StyleLookupTable* styles, Run* run) = nullptr;
  bool (*isRunRelativelyPositioned)(StyleLookupTable* styles, Run* run) = nullptr;
  // The character set the font table gives a face name, -1 when the table
  // does not know it (-1).
  int (*fontFaceCharSet)(const char16_t* faceName) = nullptr;
  // The page document's root run (none) and its tag rules (none: the shared
  // rules of the engine are used).
  Run* (*documentRootRun)(CorvelDoc* doc) = nullptr;
  const HTMLTagRules* (*documentTagRules)(CorvelDoc* doc) = nullptr;
  // The application's run factory (none).
  RunFactory* (*applicationRunFactory)() = nullptr;
  // The application's idle loop: the handler is called on idle and again
  // while it asks for more idle time (not registered; the cookie stays 0).
  void (*addIdleHandler)(SelectionIdleHandler* handler, int priority, DWORD_PTR& cookie) = nullptr;
  void (*removeIdleHandler)(DWORD_PTR cookie) = nullptr;
  // Whether the window still exists and belongs to an editing view (false).
  bool (*isLiveEditingViewWindow)(HWND window) = nullptr;
};

ModelNeighbours& GetModelNeighbours();

// The calls through the installed services, with the neutral answers.
int NeighbourMapThirdPartyTag(int tagId);
bool NeighbourHasThirdPartyTagSpec(int tagId);
bool NeighbourTagDefinedByNonHTMLLibrary(int tagId);
bool NeighbourIsRunAbsolutelyPositioned(StyleLookupTable* styles, Run* run);
bool NeighbourIsRunRelativelyPositioned(StyleLookupTable* styles, Run* run);
int NeighbourFontFaceCharSet(const char16_t* faceName);
Run* NeighbourDocumentRootRun(CorvelDoc* doc);
const HTMLTagRules* NeighbourDocumentTagRules(CorvelDoc* doc);
RunFactory* NeighbourApplicationRunFactory();
void NeighbourAddIdleHandler(SelectionIdleHandler* handler, int priority, DWORD_PTR& cookie);
void NeighbourRemoveIdleHandler(DWORD_PTR cookie);
bool NeighbourIsLiveEditingViewWindow(HWND window);
