/*
 * Holds the one table of functions that higher subsystems install, and the wrappers that call
 * through it. Each wrapper reads its slot anew on every call, so a function installed later takes
 * effect at once, and an empty slot gives the neutral answer.
 */
#include "engine/model/documents/model_neighbours.h"

// The table is built on first use, so owners can install their functions in any order at start-up.
ModelNeighbours& GetModelNeighbours() {
  static ModelNeighbours neighbours;
  return neighbours;
}

int NeighbourMapThirdPartyTag(int tagId) {
  auto fn = GetModelNeighbours().mapThirdPartyTag;
  return fn ? fn(tagId) : tagId;
}

bool NeighbourHasThirdPartyTagSpec(int tagId) {
  auto fn = GetModelNeighbours().hasThirdPartyTagSpec;
  return fn && fn(tagId);
}

bool NeighbourTagDefinedByNonHTMLLibrary(int tagId) {
  auto fn = GetModelNeighbours().tagDefinedByNonHTMLLibrary;
  return fn && fn(tagId);
}

bool NeighbourIsRunAbsolutelyPositioned(StyleLookupTable* styles, Run* run) {
  auto fn = GetModelNeighbours().isRunAbsolutelyPositioned;
  return fn && fn(styles, run);
}

bool NeighbourIsRunRelativelyPositioned(StyleLookupTable* styles, Run* run) {
  auto fn = GetModelNeighbours().isRunRelativelyPositioned;
  return fn && fn(styles, run);
}

int NeighbourFontFaceCharSet(const char16_t* faceName) {
  auto fn = GetModelNeighbours().fontFaceCharSet;
  return fn ? fn(faceName) : -1;
}

Run* NeighbourDocumentRootRun(CorvelDoc* doc) {
  auto fn = GetModelNeighbours().documentRootRun;
  return fn ? fn(doc) : nullptr;
}

const HTMLTagRules* NeighbourDocumentTagRules(CorvelDoc* doc) {
  auto fn = GetModelNeighbours().documentTagRules;
  return fn ? fn(doc) : nullptr;
}

RunFactory* NeighbourApplicationRunFactory() {
  auto fn = GetModelNeighbours().applicationRunFactory;
  return fn ? fn() : nullptr;
}

// With no idle loop installed the cookie is left untouched, so the caller has to set it to 0
// beforehand if it is to read as not registered.
void NeighbourAddIdleHandler(SelectionIdleHandler* handler, int priority, DWORD_PTR& cookie) {
  if (auto fn = GetModelNeighbours().addIdleHandler) fn(handler, priority, cookie);
}

void NeighbourRemoveIdleHandler(DWORD_PTR cookie) {
  if (auto fn = GetModelNeighbours().removeIdleHandler) fn(cookie);
}

// Until the slot is filled, every window counts as not live.
bool NeighbourIsLiveEditingViewWindow(HWND window) {
  auto fn = GetModelNeighbours().isLiveEditingViewWindow;
  return fn && fn(window);
}
