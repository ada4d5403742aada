#include "script/runtime/script_host.h"

#include "foundation/neighbours/empty_slot.h"
#include "platform/win/system/message_box.h"
#include "script/commands/command_document.h"
#include "script/commands/command_map.h"
#include "script/documents/document_scripts.h"

// Never destroyed: the engine may stop from a static destructor at exit.
ScriptHostServices& GetScriptHostServices() {
  static auto* services = new ScriptHostServices;
  return *services;
}

namespace host {
namespace {
const ScriptHostServices& S() { return GetScriptHostServices(); }
}  // namespace

void** ScopeSlot(CorvelDoc* doc) { return doc && S().scopeSlot ? S().scopeSlot(doc) : nullptr; }
Run* RootRun(CorvelDoc* doc) { return doc && S().rootRun ? S().rootRun(doc) : nullptr; }
Run* BodyRun(CorvelDoc* doc) { return doc && S().bodyRun ? S().bodyRun(doc) : nullptr; }
Run* TitleRun(CorvelDoc* doc) { return doc && S().titleRun ? S().titleRun(doc) : nullptr; }
CString PathName(CorvelDoc* doc) { return doc && S().pathName ? S().pathName(doc) : CString(); }
CString Location(CorvelDoc* doc) { return doc && S().location ? S().location(doc) : CString(); }
LazyPtrArray* WatchedPointers(CorvelDoc* doc) {
  return doc && S().watchedPointers ? S().watchedPointers(doc) : nullptr;
}
bool IsLive(const CorvelDoc* doc) { return doc && (!S().isLive || S().isLive(doc)); }
DWORD GetLockState(CorvelDoc* doc) { return doc && S().getLockState ? S().getLockState(doc) : 0; }
void SetLockState(CorvelDoc* doc, DWORD state) {
  if (doc && S().setLockState) S().setLockState(doc, state);
}
int EditGroupState(CorvelDoc* doc) { return doc && S().editGroupState ? S().editGroupState(doc) : 0; }
DWORD_PTR CloseEditGroups(CorvelDoc* doc) { return doc && S().closeEditGroups ? S().closeEditGroups(doc) : 0; }
void ReopenEditGroups(CorvelDoc* doc, DWORD_PTR token) {
  if (doc && S().reopenEditGroups) S().reopenEditGroups(doc, token);
}
void EndEditGroup(CorvelDoc* doc) {
  if (doc && S().endEditGroup) S().endEditGroup(doc);
}
void BeginLabelledEdit(CorvelDoc* doc, const CString& label) {
  if (doc && S().beginLabelledEdit) S().beginLabelledEdit(doc, label);
}
void EndEdit(CorvelDoc* doc) {
  if (doc && S().endEdit) S().endEdit(doc);
}
bool IsCommandDocument(CorvelDoc* doc) { return doc && S().isCommandDocument && S().isCommandDocument(doc); }
void LoadUIDocument(CorvelDoc* doc) {
  if (doc && S().loadUIDocument) S().loadUIDocument(doc);
}
void CloseCommandDocument(CorvelDoc* doc) {
  if (doc && S().closeCommandDocument) S().closeCommandDocument(doc);
}
void CloseDocument(CorvelDoc* doc) {
  if (doc && S().closeDocument) S().closeDocument(doc);
}
CorvelDoc* NewPageDocument() { return S().newPageDocument ? S().newPageDocument() : nullptr; }
CorvelDoc* NewDocumentForOpening(bool commandDocument) {
  return S().newDocumentForOpening ? S().newDocumentForOpening(commandDocument) : nullptr;
}
bool OpenDocument(CorvelDoc* doc, const CString& path) {
  return doc && S().openDocument && S().openDocument(doc, path);
}
CString OpenErrorText(CorvelDoc* doc) { return doc && S().openErrorText ? S().openErrorText(doc) : CString(); }
void LookupFrameset(CorvelDoc* current, FramesetLookup& out) {
  out = FramesetLookup{};
  if (current && S().lookupFrameset) S().lookupFrameset(current, out);
}
CorvelDoc* FrameElementDocument(CorvelDoc* framesetDoc, Run* frameElement) {
  return S().frameElementDocument ? S().frameElementDocument(framesetDoc, frameElement) : nullptr;
}
int MessageBox(const CString& text, UINT flags) {
  return S().messageBox ? S().messageBox(text, flags) : AfxMessageBox(text.GetString(), flags);
}
bool AppInitialized() { return !S().appInitialized || S().appInitialized(); }
void SendMainWindowCommand(UINT id) {
  if (S().sendMainWindowCommand) S().sendMainWindowCommand(id);
}
void SendFrameCommand(CFrameWnd* frame, UINT id) {
  if (frame && S().sendFrameCommand) S().sendFrameCommand(frame, id);
}
void CloseFrame(CFrameWnd* frame) {
  if (frame && S().closeFrame) S().closeFrame(frame);
}
void AddIdleHandler(IdleRecipient* recipient, DWORD priority, DWORD_PTR& handle) {
  handle = 0;
  if (S().addIdleHandler) S().addIdleHandler(recipient, priority, handle);
}
void RemoveIdleHandler(DWORD_PTR handle) {
  if (handle && S().removeIdleHandler) S().removeIdleHandler(handle);
}
DWORD_PTR AddSelectionListener(JSInterp* interp, int priority, bool updateNow) {
  return S().addSelectionListener ? S().addSelectionListener(interp, priority, updateNow) : 0;
}
void RemoveSelectionListener(DWORD_PTR handle) {
  if (handle && S().removeSelectionListener) S().removeSelectionListener(handle);
}
void UpdateSelection() {
  if (S().updateSelection) S().updateSelection();
}
bool CommandDialogShowing() {
  return S().commandDialogShowing ? S().commandDialogShowing() : GetShowingCommandDialog() != nullptr;
}
bool ReloadInsertBarExtensions() { return S().reloadInsertBarExtensions && S().reloadInsertBarExtensions(); }
bool RebuildInsertBarObjects() { return S().rebuildInsertBarObjects && S().rebuildInsertBarObjects(); }
void AnnounceObjectsFile(const CString& fileName) {
  if (S().announceObjectsFile) S().announceObjectsFile(fileName);
}
void AnnounceBehaviorsFile(const CString& fileName) {
  if (S().announceBehaviorsFile) {
    S().announceBehaviorsFile(fileName);
  } else {
    NoteEmptySlot("ScriptHostServices.announceBehaviorsFile");
  }
}
void ReloadMenus() {
  if (S().reloadMenus) S().reloadMenus();
}
void ReloadToolbars() {
  if (S().reloadToolbars) S().reloadToolbars();
}
bool RunDocumentScripts(CorvelDoc* doc, CString& errorText) {
  if (S().runDocumentScripts) return S().runDocumentScripts(doc, errorText);
  return ::RunDocumentScripts(doc, &errorText) != 0;
}
void LoadCommandFile(const CString& path) {
  if (S().loadCommandFile) {
    S().loadCommandFile(path);
  } else {
    ::LoadCommandFile(path);
  }
}
bool UsesNavigationCache(CorvelDoc* doc) { return doc && S().usesNavigationCache && S().usesNavigationCache(doc); }
int LineBreakCode() { return S().lineBreakSetting ? S().lineBreakSetting() : 0; }

const char16_t* QueryAppInterfaceValue() {
  switch (LineBreakCode()) {
    case 10: return u"\n";
    case 13: return u"\r";
    default: return u"\r\n";
  }
}
bool IsConfigurationDocument(CorvelDoc* doc) {
  return doc && S().isConfigurationDocument && S().isConfigurationDocument(doc);
}
bool KeepsScriptFiles(CorvelDoc* doc) { return doc && S().clearScriptFiles && S().addScriptFile; }
void ClearScriptFiles(CorvelDoc* doc) {
  if (KeepsScriptFiles(doc)) S().clearScriptFiles(doc);
}
void AddScriptFile(CorvelDoc* doc, const CString& path, ULONGLONG fileTime) {
  if (KeepsScriptFiles(doc)) S().addScriptFile(doc, path, fileTime);
}
bool IsXmlDocument(CorvelDoc* doc) { return doc && S().isXmlDocument && S().isXmlDocument(doc); }
void SetAttributeUndoable(CorvelDoc* doc, Run* element, const CString& name, const CString& value) {
  if (S().setAttributeUndoable) S().setAttributeUndoable(doc, element, name, value);
}

}  // namespace host
