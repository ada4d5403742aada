/*
 * Gives script code its calls into the surrounding program through one shared table of hooks. Most
 * wrappers test their document, frame or handle and the hook first, and otherwise do nothing or
 * return a neutral result: null, 0, false or empty text. Some differ: an unset hook counts as a
 * yes for liveness and initialization, and message boxes, the command dialog test, document
 * scripts and command files fall back to the program's own functions.
 */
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
// The wrappers only read the table. It is looked up anew on every call, so a hook changed through
// GetScriptHostServices takes effect at the next call.
const ScriptHostServices& HostServices() { return GetScriptHostServices(); }
}  // namespace

void** ScopeSlot(CorvelDoc* doc) { return doc && HostServices().scopeSlot ? HostServices().scopeSlot(doc) : nullptr; }
Run* RootRun(CorvelDoc* doc) { return doc && HostServices().rootRun ? HostServices().rootRun(doc) : nullptr; }
Run* BodyRun(CorvelDoc* doc) { return doc && HostServices().bodyRun ? HostServices().bodyRun(doc) : nullptr; }
Run* TitleRun(CorvelDoc* doc) { return doc && HostServices().titleRun ? HostServices().titleRun(doc) : nullptr; }
CString PathName(CorvelDoc* doc) { return doc && HostServices().pathName ? HostServices().pathName(doc) : CString(); }
CString Location(CorvelDoc* doc) { return doc && HostServices().location ? HostServices().location(doc) : CString(); }
LazyPtrArray* WatchedPointers(CorvelDoc* doc) {
  return doc && HostServices().watchedPointers ? HostServices().watchedPointers(doc) : nullptr;
}
// Without a hook any non-null document counts as live; only an installed hook can say otherwise.
bool IsLive(const CorvelDoc* doc) { return doc && (!HostServices().isLive || HostServices().isLive(doc)); }
DWORD GetLockState(CorvelDoc* doc) { return doc && HostServices().getLockState ? HostServices().getLockState(doc) : 0; }
void SetLockState(CorvelDoc* doc, DWORD state) {
  if (doc && HostServices().setLockState) HostServices().setLockState(doc, state);
}
int EditGroupState(CorvelDoc* doc) {
  return doc && HostServices().editGroupState ? HostServices().editGroupState(doc) : 0;
}
// The returned token is what ReopenEditGroups takes back. Without a hook it is 0, and
// ReopenEditGroups does not filter that value out but hands it to its own hook.
DWORD_PTR CloseEditGroups(CorvelDoc* doc) {
  return doc && HostServices().closeEditGroups ? HostServices().closeEditGroups(doc) : 0;
}
void ReopenEditGroups(CorvelDoc* doc, DWORD_PTR token) {
  if (doc && HostServices().reopenEditGroups) HostServices().reopenEditGroups(doc, token);
}
void EndEditGroup(CorvelDoc* doc) {
  if (doc && HostServices().endEditGroup) HostServices().endEditGroup(doc);
}
void BeginLabelledEdit(CorvelDoc* doc, const CString& label) {
  if (doc && HostServices().beginLabelledEdit) HostServices().beginLabelledEdit(doc, label);
}
void EndEdit(CorvelDoc* doc) {
  if (doc && HostServices().endEdit) HostServices().endEdit(doc);
}
bool IsCommandDocument(CorvelDoc* doc) {
  return doc && HostServices().isCommandDocument && HostServices().isCommandDocument(doc);
}
void LoadUIDocument(CorvelDoc* doc) {
  if (doc && HostServices().loadUIDocument) HostServices().loadUIDocument(doc);
}
void CloseCommandDocument(CorvelDoc* doc) {
  if (doc && HostServices().closeCommandDocument) HostServices().closeCommandDocument(doc);
}
void CloseDocument(CorvelDoc* doc) {
  if (doc && HostServices().closeDocument) HostServices().closeDocument(doc);
}
// A null result does not tell a missing hook from a hook that returned null; the same holds for
// NewDocumentForOpening.
CorvelDoc* NewPageDocument() { return HostServices().newPageDocument ? HostServices().newPageDocument() : nullptr; }
CorvelDoc* NewDocumentForOpening(bool commandDocument) {
  return HostServices().newDocumentForOpening ? HostServices().newDocumentForOpening(commandDocument) : nullptr;
}
// False covers a null document and a missing hook as well as a failed opening, so OpenErrorText
// may have nothing to add.
bool OpenDocument(CorvelDoc* doc, const CString& path) {
  return doc && HostServices().openDocument && HostServices().openDocument(doc, path);
}
CString OpenErrorText(CorvelDoc* doc) {
  return doc && HostServices().openErrorText ? HostServices().openErrorText(doc) : CString();
}
void LookupFrameset(CorvelDoc* current, FramesetLookup& out) {
  // Reset before the checks, so a caller reusing the structure never sees the result of an earlier
  // lookup when no hook runs.
  out = FramesetLookup{};
  if (current && HostServices().lookupFrameset) HostServices().lookupFrameset(current, out);
}
CorvelDoc* FrameElementDocument(CorvelDoc* framesetDoc, Run* frameElement) {
  // Neither pointer is checked here, unlike in most wrappers, so the hook has to cope with null
  // arguments.
  return HostServices().frameElementDocument ? HostServices().frameElementDocument(framesetDoc, frameElement) : nullptr;
}
// The watchdog asks its runaway question through this call, so an installed hook can answer it
// without a window; otherwise the framework's message box is shown.
int MessageBox(const CString& text, UINT flags) {
  return HostServices().messageBox ? HostServices().messageBox(text, flags) : AfxMessageBox(text.GetString(), flags);
}
// Counts as initialized when no hook is set, so code waiting for startup is not held back.
bool AppInitialized() { return !HostServices().appInitialized || HostServices().appInitialized(); }
void SendMainWindowCommand(UINT id) {
  if (HostServices().sendMainWindowCommand) HostServices().sendMainWindowCommand(id);
}
void SendFrameCommand(CFrameWnd* frame, UINT id) {
  if (frame && HostServices().sendFrameCommand) HostServices().sendFrameCommand(frame, id);
}
void CloseFrame(CFrameWnd* frame) {
  if (frame && HostServices().closeFrame) HostServices().closeFrame(frame);
}
void AddIdleHandler(IdleRecipient* recipient, DWORD priority, DWORD_PTR& handle) {
  // Zeroed first, so that 0 means no handler was added; RemoveIdleHandler ignores 0, and the
  // handle can be passed there without a check.
  handle = 0;
  if (HostServices().addIdleHandler) HostServices().addIdleHandler(recipient, priority, handle);
}
void RemoveIdleHandler(DWORD_PTR handle) {
  if (handle && HostServices().removeIdleHandler) HostServices().removeIdleHandler(handle);
}
// A result of 0 means nothing was registered, and RemoveSelectionListener skips it.
DWORD_PTR AddSelectionListener(JSInterp* interp, int priority, bool updateNow) {
  return HostServices().addSelectionListener ? HostServices().addSelectionListener(interp, priority, updateNow) : 0;
}
void RemoveSelectionListener(DWORD_PTR handle) {
  if (handle && HostServices().removeSelectionListener) HostServices().removeSelectionListener(handle);
}
void UpdateSelection() {
  if (HostServices().updateSelection) HostServices().updateSelection();
}
bool CommandDialogShowing() {
  // Without a hook the answer comes from the command dialog the program itself records as showing.
  return HostServices().commandDialogShowing ? HostServices().commandDialogShowing()
                                             : GetShowingCommandDialog() != nullptr;
}
// False also stands for a missing hook, so it does not by itself mean that a reload was tried and
// failed.
bool ReloadInsertBarExtensions() {
  return HostServices().reloadInsertBarExtensions && HostServices().reloadInsertBarExtensions();
}
bool RebuildInsertBarObjects() {
  return HostServices().rebuildInsertBarObjects && HostServices().rebuildInsertBarObjects();
}
void AnnounceObjectsFile(const CString& fileName) {
  if (HostServices().announceObjectsFile) HostServices().announceObjectsFile(fileName);
}
void AnnounceBehaviorsFile(const CString& fileName) {
  if (HostServices().announceBehaviorsFile) {
    HostServices().announceBehaviorsFile(fileName);
  } else {
    // Unlike the other announcements, which vanish silently without a hook, this one is noted
    // under the slot's name.
    NoteEmptySlot("ScriptHostServices.announceBehaviorsFile");
  }
}
void ReloadMenus() {
  if (HostServices().reloadMenus) HostServices().reloadMenus();
}
void ReloadToolbars() {
  if (HostServices().reloadToolbars) HostServices().reloadToolbars();
}
bool RunDocumentScripts(CorvelDoc* doc, CString& errorText) {
  if (HostServices().runDocumentScripts) return HostServices().runDocumentScripts(doc, errorText);
  // The leading :: picks the global function instead of this wrapper. Its non-zero result becomes
  // true, and the error text is passed on by address.
  return ::RunDocumentScripts(doc, &errorText) != 0;
}
void LoadCommandFile(const CString& path) {
  if (HostServices().loadCommandFile) {
    HostServices().loadCommandFile(path);
  } else {
    ::LoadCommandFile(path);
  }
}
bool UsesNavigationCache(CorvelDoc* doc) {
  return doc && HostServices().usesNavigationCache && HostServices().usesNavigationCache(doc);
}
// A missing setting gives 0, which QueryAppInterfaceValue treats like any code other than 10 and
// 13.
int LineBreakCode() { return HostServices().lineBreakSetting ? HostServices().lineBreakSetting() : 0; }

const char16_t* QueryAppInterfaceValue() {
  // The setting is a character code: 10 gives a line feed, 13 a carriage return, and anything
  // else, 0 included, the pair of both.
  switch (LineBreakCode()) {
    case 10: return u"\n";
    case 13: return u"\r";
    default: return u"\r\n";
  }
}
bool IsConfigurationDocument(CorvelDoc* doc) {
  return doc && HostServices().isConfigurationDocument && HostServices().isConfigurationDocument(doc);
}
// Both hooks must be set before either is used, so a program that supplies only one gets neither
// clearing nor adding.
bool KeepsScriptFiles(CorvelDoc* doc) { return doc && HostServices().clearScriptFiles && HostServices().addScriptFile; }
void ClearScriptFiles(CorvelDoc* doc) {
  if (KeepsScriptFiles(doc)) HostServices().clearScriptFiles(doc);
}
void AddScriptFile(CorvelDoc* doc, const CString& path, ULONGLONG fileTime) {
  if (KeepsScriptFiles(doc)) HostServices().addScriptFile(doc, path, fileTime);
}
bool IsXmlDocument(CorvelDoc* doc) { return doc && HostServices().isXmlDocument && HostServices().isXmlDocument(doc); }
void SetAttributeUndoable(CorvelDoc* doc, Run* element, const CString& name, const CString& value) {
  // Only the hook is checked; document and element are passed on as they are, null included.
  if (HostServices().setAttributeUndoable) HostServices().setAttributeUndoable(doc, element, name, value);
}

}  // namespace host
