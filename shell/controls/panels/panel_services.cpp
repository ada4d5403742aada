/*
 * Keeps one process-wide table of callbacks and wraps them in functions that check for a null
 * entry first, so panels can call these at any time and get null or false when nothing is
 * installed.
 */
#include "shell/controls/panels/panel_services.h"

#include "engine/document/core/corvel_doc.h"

namespace {

PanelServices& Services() {
  static PanelServices services;
  return services;
}

}  // namespace

// The whole table is copied over the old one, so entries left null also clear those installed
// before.
void InstallPanelServices(const PanelServices& services) { Services() = services; }

void ResetPanelServices() { Services() = PanelServices(); }

const PanelServices& GetPanelServices() { return Services(); }

CWnd* PanelMainFrame() { return Services().mainFrame ? Services().mainFrame() : nullptr; }

void SetPanelsInMenuLoop(bool inMenuLoop) {
  if (Services().setInMenuLoop) Services().setInMenuLoop(inMenuLoop);
}

bool IsAppInMenuLoop() { return Services().inMenuLoop && Services().inMenuLoop(); }

bool ArePanelSettingsNotSaved() { return Services().settingsNotSaved && Services().settingsNotSaved(); }

CWnd* PanelActiveEditorFrame(bool* secondMode) {
  bool mode = false;
  CWnd* frame = Services().activeEditorFrame ? Services().activeEditorFrame(&mode) : nullptr;
  // The mode is reported only together with a frame; without one the caller gets false, whatever
  // the callback wrote.
  if (secondMode) *secondMode = frame && mode;
  return frame;
}

CorvelDoc* PanelActiveDocument() { return Services().activeDocument ? Services().activeDocument() : nullptr; }

ICorvelSelectionManager* PanelSelectionManager() {
  return Services().selectionManager ? Services().selectionManager() : nullptr;
}

bool IsCodeOnlyDocument(CorvelDoc* document) {
  if (!document) return false;
  if (document->IsSourceOnlyDocument()) return true;
  // Asked last, and only for a document that is not source-only by itself.
  return Services().shownAsCodeOnly && Services().shownAsCodeOnly(document);
}
