/*
 * Opens an action's file, calls its behaviorFunction script and keeps the functions it names for
 * use on pages. EnsureLoaded opens the file once and hands over to Prepare, which Reload runs
 * again after the file is re-read. MakeRecord copies what Prepare left behind, so it belongs after
 * a successful Prepare.
 */
#include "extensions-ui/behaviors/behavior_doc.h"

#include <algorithm>

#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "foundation/config/config_file_ops.h"
#include "platform/fs/file_exception.h"
#include "script/documents/document_scripts.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_document_scope.h"

IMPLEMENT_DYNAMIC(BehaviorDoc, JSMfcDoc)

namespace {

constexpr UINT kBehaviorDocNotLoadedText = 3020;
constexpr UINT kBehaviorDocNotAddedText = 3006;

// Cuts at the first dot after the last separator of either kind: "Actions/Popup Message.htm" gives
// "Popup Message". With no separator both searches give -1, so the name starts at 0.
CString BehaviorDocBaseName(const CString& path) {
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  const CString name = path.Mid(slash + 1);
  const int dot = name.Find(u'.');
  return dot < 0 ? name : name.Left(dot);
}

}  // namespace

BehaviorDoc::BehaviorDoc(const CString& path) : actionPath_(path) {
  // The script elements are still read while the action is prepared.
  SetStripScripts(false);
}

bool BehaviorDoc::EnsureLoaded() {
  if (loaded_) return true;
  if (!Open(actionPath_)) {
    actionError_ = GetOpenErrorText();
    return false;
  }
  loaded_ = true;
  SetModifiedFlag(FALSE);
  return Prepare();
}

bool BehaviorDoc::Prepare() {
  actionError_.Empty();
  if (!loaded_ || !OpenUIDocument()) {
    actionError_ = GetOpenErrorText();
    return false;
  }
  // Cleared first, so a reload of a file that lost its mark does not keep the old answer. Only a
  // directive that is the root's first child counts.
  safeInTemplates_ = false;
  Run* first = GetRootRun() ? GetRootRun()->FirstChildRaw() : nullptr;
  if (first && first->kind == RUN_DIRECTIVE) {
    CString comment;
    first->GetText(comment);
    safeInTemplates_ = IsSafeInTemplatesComment(comment);
  }
  CString answer;
  const int status = JSCallFunctionWithStrings(GetBodyRun(), this, u"behaviorFunction", 0, nullptr, &answer, false,
                                               true, false, false, 0, 0);
  // With status 1 the answer holds the error text itself; for other nonzero values the message is
  // built from the file's base name.
  if (status == 1) {
    actionError_ = answer;
    return false;
  }
  if (status != 0) {
    CString format;
    format.LoadString(kBehaviorDocNotLoadedText);
    CString notAdded;
    notAdded.LoadString(kBehaviorDocNotAddedText);
    actionError_.Format(format.GetString(), BehaviorDocBaseName(actionPath_).GetString());
    actionError_ += notAdded;
    return false;
  }
  // The client scripts must be collected before RemoveScriptRuns below, since they are read from
  // the script elements it drops.
  CollectBehaviorFunctions(answer, CollectClientScripts(), functions_);
  if (functions_.BehaviorFunctionName().IsEmpty() || !JSDocDefinesFunction(this, u"applyBehavior")) {
    CString format;
    format.LoadString(kBehaviorDocNotLoadedText);
    actionError_.Format(format.GetString(), BehaviorDocBaseName(actionPath_).GetString());
    return false;
  }
  RemoveScriptRuns();
  return true;
}

bool BehaviorDoc::Reload() {
  if (!loaded_) return true;
  if (ConfigurationFileExists(actionPath_)) {
    if (!ReloadIfChanged()) return false;
    if (Prepare()) {
      SetModifiedFlag(FALSE);
      SetReloadRequested(false);
      return true;
    }
  }
  // Reached when the file is gone or no longer prepares. The path is copied because closing the
  // action destroys this document and actionPath_ with it, so no member may be touched afterwards.
  BehaviorPaletteFrame* controller = BehaviorPaletteFrame::Existing();
  if (!controller) return false;
  const CString path = actionPath_;
  controller->DropActionAndReport(this, !IsReloadRequested());
  controller->CloseAction(path);
  return false;
}

// Inline text, then the text of the element's "src" file.
std::vector<ActionScriptText> BehaviorDoc::CollectClientScripts() {
  std::vector<ActionScriptText> scripts;
  Run* root = GetRootRun();
  for (Run* run = root ? root->FirstChildRaw() : nullptr; run; run = NextInDocument(run, root)) {
    if (!run->IsTagged() || run->tag != TAG_SCRIPT) continue;
    ActionScriptText script;
    // An id of 0 skips the lookup, and the script then counts as client-side.
    const int runAt = AttrNameToId(u"runat", false, false);
    const char16_t* where = runAt ? run->GetAttribute(runAt, nullptr, false) : nullptr;
    script.serverSide = where && CString(where).CompareNoCase(u"server") == 0;
    script.text = ScriptElementText(run);
    CString source;
    CFileException error;
    // Only a positive result adds the file's text; otherwise the inline text stands alone.
    if (ReadScriptSrcText(this, run, source, error) > 0) script.text += source;
    scripts.push_back(std::move(script));
  }
  return scripts;
}

BehaviorActionRecord BehaviorDoc::MakeRecord() const {
  BehaviorActionRecord record;
  for (const ScriptFile& file : GetScriptFiles()) {
    if (file.path.IsEmpty()) continue;
    // The 64-bit time is stored as high and low halves: 0x200000005 becomes 2 and 5.
    record.files.push_back(
        {file.path, static_cast<uint32_t>(file.modified >> 32), static_cast<uint32_t>(file.modified & 0xFFFFFFFFu)});
  }
  record.safeInTemplates = safeInTemplates_;
  record.title = GetTitleText();
  record.behaviorFunction = functions_.BehaviorFunctionName();
  record.functionNames = functions_.names;
  return record;
}
