// The document's own commands and its answers for commands of other owners.
#include <algorithm>
#include <new>
#include <vector>

#include "engine/document/commands/doc_command_services.h"
#include "engine/document/commands/doc_commands.h"
#include "engine/document/commands/doc_resource_texts.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/markup/rendering/render_dom_builder.h"
#include "engine/model/documents/blank_document_profile.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/empty_slot.h"
#include "platform/fs/file_ops.h"

namespace {

constexpr int kPlayRecordingOpcode = 103;
constexpr int kUpdatePagesKind = 8;
constexpr int kUpdateTemplatesKind = 32;

// One script is shared by all documents: starting a recording in one empties it for the others,
// and playing uses the same text whichever document is passed.
CString& RecordedScript() {
  static CString script;
  return script;
}

bool IsIn(UINT id, std::initializer_list<UINT> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

CString AcceleratorText(UINT keyId) {
  return CString(u"\t") + LoadDocResourceText(kControlKeyStringId) + LoadDocResourceText(keyId);
}

// The text is built from left to right, for example "Undo", then " Typing", then the tab and
// "Ctrl+Z". The label is added only when the history gave a step, so a disabled item reads "Undo"
// and its key alone.
void UpdateUndo(CorvelDoc& document, DocCommandUpdate& update) {
  update.hasText = true;
  update.text = LoadDocResourceText(kUndoStringId);
  EditDescriptor step;
  update.enabled = document.CanUndo(0) && document.CopyUndoDescriptor(step);
  if (update.enabled) update.text += CString(u" ") + step.GetLabel();
  update.text += AcceleratorText(kUndoKeyStringId);
}

// A step that can be redone wins over repeating. Repeating runs the step's script again, so the
// last undo step must have one. If neither applies, the item keeps the plain redo text and stays
// disabled.
void UpdateRedo(CorvelDoc& document, DocCommandUpdate& update) {
  update.hasText = true;
  update.text = LoadDocResourceText(kRedoStringId);
  EditDescriptor step;
  if (document.CopyRedoDescriptor(step)) {
    update.text += CString(u" ") + step.GetLabel();
    update.enabled = true;
  } else if (document.CopyUndoDescriptor(step) && step.HasScript() && !step.GetAttachedObject()) {
    // Nothing to redo: the item repeats the last step instead.
    bool repeatable = true;
    if (step.GetOpcode() == kRepeatNeedsSelectionOpcode) {
      RunRange selection;
      const DocumentCommandServices& services = GetDocumentCommandServices();
      // A missing service, a failed query, an unset range and a collapsed one all count as having
      // no selection, and each leaves the item disabled.
      repeatable = services.queryActiveViewSelection && services.queryActiveViewSelection(&document, &selection) &&
                   selection.type && !selection.IsCollapsed();
    }
    if (repeatable) {
      // This replaces the redo text already put there instead of adding to it; only the
      // accelerator below is shared by both forms.
      update.text = LoadDocResourceText(kRepeatStringId) + u" " + step.GetLabel();
      update.enabled = true;
    }
  }
  update.text += AcceleratorText(kRedoKeyStringId);
}

// Passed on unless the document's kind forbids the command.
void UpdateByKind(CorvelDoc& document, UINT id, DocCommandUpdate& update) {
  // Kind 1 blocks all three groups, kind 2 blocks only the second, and a template instance blocks
  // only the last. That last branch needs no list: IsKindCommand has let through just 31407 to
  // 31417 besides the listed IDs.
  const int kind = document.GetDocumentKind();
  bool disabled = false;
  if (IsIn(id, {31405, 30252, 30008})) {
    disabled = kind == 1;
  } else if (IsIn(id, {31437, 31438, 31439, 31440, 31442, 31444})) {
    disabled = kind == 1 || kind == 2;
  } else {
    disabled = kind == 1 || document.IsTemplateInstance();
  }
  // OnCmdMsg reads enabled only when routing stops here, so false greys a forbidden command and
  // has no effect on one that is passed on.
  update.enabled = false;
  update.continueRouting = !disabled;
}

// Must accept each ID that UpdateByKind lists, because UpdateDocumentCommand asks here first.
// 31406 lies between 31405 and the range and is not accepted.
bool IsKindCommand(UINT id) {
  return IsIn(id, {31405, 30252, 30008, 31437, 31438, 31439, 31440, 31442, 31444}) || (id >= 31407 && id <= 31417);
}

CString SiteRootFolder(const CorvelDoc& document) {
  CString folder;
  FileURLToPath(document.GetSiteRootURL(), folder);
  return folder;
}

// Every missing folder of a "/"-separated folder path ending in "/".
bool CreateMissingFolders(const CString& folder) {
  // The search starts at 1 so that the leading slash does not yield an empty prefix. "/site/news/"
  // gives "/site", then "/site/news": parents come first, as CreateDirectoryW makes one level at a
  // time. Without the closing slash the last folder would be left out.
  for (int slash = folder.Find(u'/', 1); slash >= 0; slash = folder.Find(u'/', slash + 1)) {
    const CString prefix = folder.Left(slash);
    if (!FolderExists(prefix) && !CreateDirectoryW(prefix, nullptr)) return false;
  }
  return true;
}

// Works out where browsing starts, lets the service pick a site, folder and name, maps that folder
// below the site's local root, and saves there. Each check that fails returns before the document
// is saved.
void SaveToSiteLocation(CorvelDoc& document) {
  if (!document.ConfirmSaveWithoutEditableRegions()) return;
  const DocumentCommandServices& services = GetDocumentCommandServices();
  SaveTargetSite start;
  CString serverFolder = u"/";
  CString localFolder;
  const CString path = document.GetPathName();
  if (path.IsEmpty()) {
    if (services.currentSite) services.currentSite(start);
  } else {
    localFolder = path.Left(path.ReverseFind(u'/') + 1);
    if (services.siteForLocalPath && services.siteForLocalPath(path, start)) {
      CString root = start.localRoot;
      // The closing slash makes the comparison below stop at a folder boundary, so a root "/site"
      // does not match a folder "/site2/".
      if (!root.IsEmpty() && root[root.GetLength() - 1] != u'/') root += u"/";
      // With root "/site/" and local folder "/site/news/", browsing starts at "/news/". A document
      // outside the root keeps "/".
      if (localFolder.Left(root.GetLength()) == root) serverFolder = u"/" + localFolder.Mid(root.GetLength());
    }
  }
  SaveTargetSite chosen;
  CString chosenFolder;
  CString fileName;
  if (!services.browseRemoteFile ||
      !services.browseRemoteFile(start.index, serverFolder, localFolder, chosen, chosenFolder, fileName))
    return;
  CString folder;
  // The mapping comes before CreateMissingFolders, so a refused folder leaves nothing behind on
  // disk.
  if (!LocalFolderForServerFolder(chosen.localRoot, chosen.serverRoot, chosenFolder, folder)) return;
  // The name comes from the listing too: it may not name another folder.
  if (fileName.IsEmpty() || fileName.Find(u'/') >= 0 || fileName.Find(u'\\') >= 0 || fileName == u"." ||
      fileName == u"..")
    return;
  if (!CreateMissingFolders(folder)) return;
  // A name without a dot gets the document's default extension, as "story" becomes "story.html"
  // for an HTML page.
  if (fileName.Find(u'.') < 0) {
    CString extension;
    document.GetDefaultExtension(extension);
    fileName += extension;
  }
  // The word is 1 only while the save runs. The value put back is the one the browse service left
  // in chosen, and it is put back whatever the outcome of SaveAsPath.
  if (services.setSiteTransferWord) services.setSiteTransferWord(chosen, 1);
  document.SaveAsPath(folder + fileName);
  if (services.setSiteTransferWord) services.setSiteTransferWord(chosen, chosen.transferWord);
}

}  // namespace

const CString& GetRecordedScriptText() { return RecordedScript(); }

// Maps a server folder to a local one ending in "/", or refuses it with false and leaves
// localFolder as it was. With the roots "/site" and "/www/", "/www/news" gives "/site/news/".
bool LocalFolderForServerFolder(const CString& localRoot, const CString& serverRoot, const CString& serverFolder,
                                CString& localFolder) {
  if (localRoot.IsEmpty()) return false;
  CString folder = serverFolder;
  // Done before splitting, so that a ".." set off by backslashes is also seen as a part of its
  // own.
  folder.Replace(u"\\", u"/");
  // Trailing slashes go, so "/www/" is compared as "/www". A root of "/" keeps its one character
  // and then strips nothing.
  CString prefix = serverRoot;
  while (prefix.GetLength() > 1 && prefix[prefix.GetLength() - 1] == u'/') prefix.Delete(prefix.GetLength() - 1);
  // The character after the prefix must be a slash or the end: "/www/news" loses "/www", but
  // "/wwwnews" stays whole.
  if (prefix.GetLength() > 1 && folder.Left(prefix.GetLength()) == prefix &&
      (folder.GetLength() == prefix.GetLength() || folder[prefix.GetLength()] == u'/'))
    folder = folder.Mid(prefix.GetLength());
  CString canonical;
  int position = 0;
  // Each pass takes the part up to the next slash. For the last part next is the length, so
  // position ends one past it and the loop stops.
  while (position <= folder.GetLength()) {
    int next = folder.Find(u'/', position);
    if (next < 0) next = folder.GetLength();
    const CString part = folder.Mid(position, next - position);
    position = next + 1;
    // Doubled slashes and "." vanish here: "//news/./2024/" leaves "news/2024/".
    if (part.IsEmpty() || part == u".") continue;
    // A ".." is refused even if the result would still lie below the root. The colon test refuses
    // drive names such as "c:".
    if (part == u".." || part.Find(u':') >= 0) return false;
    canonical += part + u"/";
  }
  CString root = localRoot;
  // Indexing the last character relies on the test for an empty localRoot at the top.
  if (root[root.GetLength() - 1] != u'/') root += u"/";
  localFolder = root + canonical;
  return localFolder.Left(root.GetLength()) == root;
}

// True means the document has answered, though continueRouting may still ask for the command to be
// passed on; false means it has no answer. The reset at the start keeps an earlier answer from
// leaking into this one.
bool UpdateDocumentCommand(CorvelDoc& document, UINT id, DocCommandUpdate& update) {
  update = DocCommandUpdate();
  switch (id) {
    case kCommandDeclaration:
      update.hasText = true;
      update.enabled = true;
      return true;
    case kCommandUndo: UpdateUndo(document, update); return true;
    case kCommandRedo: UpdateRedo(document, update); return true;
    case kCommandSelectBodyContent: {
      const DocumentCommandServices& services = GetDocumentCommandServices();
      Run* body = document.GetBodyRun();
      // There must be something inside the body to select, and a view that takes input; a missing
      // service counts as no such view.
      update.enabled =
          body && body->FirstChildRaw() && services.activeViewTakesInput && services.activeViewTakesInput();
      return true;
    }
    case kCommandStartRecording: update.enabled = !document.IsRecording(); return true;
    case kCommandStopRecording: update.enabled = document.IsRecording(); return true;
    case kCommandPlayRecording: update.enabled = !RecordedScript().IsEmpty(); return true;
    // Commands whose dialog the program does not have yet stay disabled.
    case kCommandSaveToSite:
      // Once the service is installed the answer is false, and OnCmdMsg leaves the item's state to
      // CDocument.
      if (GetDocumentCommandServices().browseRemoteFile) return false;
      NoteEmptySlot("DocumentCommandServices.browseRemoteFile");
      return true;
    case kCommandUpdateSitePages:
    case kCommandUpdateSiteTemplates:
      if (GetDocumentCommandServices().openUpdatePagesDialog) return false;
      NoteEmptySlot("DocumentCommandServices.openUpdatePagesDialog");
      return true;
    default:
      if (!IsKindCommand(id)) return false;
      UpdateByKind(document, id, update);
      return true;
  }
}

// Keep this list in step with RunDocumentCommand, which OnCmdMsg calls only for these IDs. Undo,
// redo and selecting the body content are absent: their state is answered above, but running them
// goes on to CDocument.
bool IsDocumentCommand(UINT id) {
  switch (id) {
    case kCommandSave:
    case kCommandSaveAs:
    case kCommandSaveToSite:
    case kCommandUpdateSitePages:
    case kCommandUpdateSiteTemplates:
    case kCommandStartRecording:
    case kCommandStopRecording:
    case kCommandPlayRecording: return true;
    default: return false;
  }
}

// True means the ID was recognised, not that anything happened: a declined confirmation, a missing
// service or an empty recording also returns true.
bool RunDocumentCommand(CorvelDoc& document, UINT id) {
  const DocumentCommandServices& services = GetDocumentCommandServices();
  switch (id) {
    case kCommandSave: document.DoFileSave(); return true;
    case kCommandSaveAs:
      if (document.ConfirmSaveWithoutEditableRegions()) document.SaveAsPath(nullptr);
      return true;
    case kCommandSaveToSite: SaveToSiteLocation(document); return true;
    case kCommandUpdateSitePages:
    case kCommandUpdateSiteTemplates:
      if (services.openUpdatePagesDialog)
        services.openUpdatePagesDialog(SiteRootFolder(document),
                                       id == kCommandUpdateSitePages ? kUpdatePagesKind : kUpdateTemplatesKind);
      return true;
    case kCommandStartRecording:
      document.GetHistory().SetRecordingMark(&document);
      RecordedScript().Empty();
      return true;
    case kCommandStopRecording:
      // The script is fetched while the recording mark is still set. The scripts of the steps
      // since the start arrive one per line, such as "one();\ntwo();\n".
      document.GetHistory().GetRecordedScript(&RecordedScript());
      document.GetHistory().SetRecordingMark(nullptr);
      return true;
    case kCommandPlayRecording:
      if (!RecordedScript().IsEmpty() && services.runScriptOnDocument) {
        EditDescriptor descriptor(kPlayRecordingOpcode);
        descriptor.SetScriptText(RecordedScript());
        descriptor.SetArgumentText(RecordedScript());
        services.runScriptOnDocument(&document, descriptor);
      }
      return true;
    default: return false;
  }
}

// An edit phase under way outranks an earlier rollback: 2 while not idle, otherwise 1 after a
// rollback and 0 without one.
int CorvelDoc::GetEditStatus() const {
  if (phase_ != kPhaseIdle) return 2;
  return rolledBack_ ? 1 : 0;
}

bool CorvelDoc::SyncHistoryLists(EditDescriptorArray& undoRows, EditDescriptorArray& redoRows, int* position) const {
  return history_.SyncHistoryLists(undoRows, redoRows, position);
}

bool CorvelDoc::CopyUndoDescriptor(EditDescriptor& out) const { return history_.GetUndoDescriptor(&out) != 0; }

bool CorvelDoc::CopyRedoDescriptor(EditDescriptor& out) const { return history_.GetRedoDescriptor(&out) != 0; }

bool CorvelDoc::CanUndo(int strict) const { return history_.CanUndo(strict != 0); }

// The strict form requires that a redo descriptor can really be fetched, instead of relying on the
// history's own CanRedo.
bool CorvelDoc::CanRedo(int strict) const {
  if (strict == 0) return history_.CanRedo(false);
  EditDescriptor step;
  return history_.GetRedoDescriptor(&step) != 0;
}

// An empty history gives E_FAIL even when the script service is missing too, since the step is
// looked up first. The service works on a copy of the step, and EndRepeatStep runs even if the
// script returns a failure.
HRESULT CorvelDoc::RepeatLastStep() {
  EditDescriptor step;
  if (!history_.GetUndoDescriptor(&step)) return E_FAIL;
  const DocumentCommandServices& services = GetDocumentCommandServices();
  if (!services.runScriptOnDocument) return E_NOTIMPL;
  BeginRepeatStep();
  const HRESULT result = services.runScriptOnDocument(this, step);
  EndRepeatStep();
  return result;
}

void CorvelDoc::SetHistoryLimit(int limit) { history_.SetLimit(limit); }

// Outside an edit the hold count goes up and down at once and ends unchanged. Inside one the touch
// is only noted in historyTouchDue_, and 1 tells the caller that it was put off.
int CorvelDoc::TouchHistoryHold() {
  if (editDepth_ == 0) {
    history_.IncrementHoldCount();
    history_.DecrementHoldCount();
    return 0;
  }
  historyTouchDue_ = true;
  return 1;
}

HRESULT CorvelDoc::RemoveListenerNode(EditListenerNode* node) { return listeners_.RemoveNode(node); }

HRESULT CorvelDoc::SetListenerPriority(EditListenerNode* node, int priority, int* oldPriority) {
  return listeners_.SetPriority(node, priority, oldPriority);
}

// EndEdit runs even when the operation fails, so the edit does not stay open; the caller gets the
// operation's result.
HRESULT CorvelDoc::PerformEditBracketed(const RunRange& range, const EditDescriptor& descriptor,
                                        ICorvelDocEditOp* operation) {
  BeginEdit(range, descriptor);
  const HRESULT result = PerformEdit(operation);
  EndEdit();
  return result;
}

bool CorvelDoc::CanRevert() {
  if (!IsModified()) return false;
  const CString path = GetPathName();
  if (path.IsEmpty()) return false;
  return configurationDocument_ ? ConfigurationFileExists(path) : FileExists(path);
}

// Deleting needs the complete RenderDOMBuilder type, which is included here.
void CorvelDoc::RenderBuilderDeleter::operator()(RenderDOMBuilder* builder) const { delete builder; }

// The document owns the builder. A second call deletes the previous one, so pointers from earlier
// calls become invalid. Null comes back when memory runs out.
RenderDOMBuilder* CorvelDoc::CreateRenderDOMBuilder() {
  renderBuilder_.reset(new (std::nothrow) RenderDOMBuilder(this));
  return renderBuilder_.get();
}

// A non-null value needs the document type's prior server model, and null needs its ordinary one.
// Without a document type or the model in question, the old selection stays and the caller is not
// told.
void CorvelDoc::SetServerModelSelection(const void* value) {
  if (value == serverModelSelection_) return;
  BlankDocumentProfile* type = docTypeInfo_.documentType;
  if (!type) return;
  const ServerModel* offered = value ? type->GetPriorServerModel() : type->GetServerModel();
  if (offered) serverModelSelection_ = value;
}
