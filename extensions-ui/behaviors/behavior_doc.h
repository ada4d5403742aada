// The document of a behavior action: the action's HTML file, whose form is
// the parameter dialog and whose scripts turn the parameters into markup.
// Preparing it asks its "behaviorFunction" for the functions it adds to
// pages and checks that it can apply itself.
#pragma once

#include "extensions-ui/behaviors/behavior_action_record.h"
#include "extensions-ui/behaviors/behavior_action_text.h"
#include "extensions-ui/js_mfc_doc.h"

class BehaviorDoc : public JSMfcDoc {
  DECLARE_DYNAMIC(BehaviorDoc)

 public:
  explicit BehaviorDoc(const CString& path);

  const CString& GetActionPath() const { return actionPath_; }
  bool IsLoaded() const { return loaded_; }
  const BehaviorFunctions& GetFunctions() const { return functions_; }
  CString GetBehaviorFunctionName() const { return functions_.BehaviorFunctionName(); }
  bool IsSafeInTemplates() const { return safeInTemplates_; }
  // Why the action cannot be used; empty while it can.
  const CString& GetActionErrorText() const { return actionError_; }

  // Opens the action's file when this run has not yet; true when the
  // action is usable.
  bool EnsureLoaded();
  // Reads the safe-in-templates mark and the action's functions, then drops
  // the script elements; false, with the reason kept, when the action
  // cannot be used.
  bool Prepare();
  // Reads the action again when its files changed: true when it is usable
  // (or not read yet). An action that no longer prepares is dropped and
  // closed: the document is gone when this answers false that way.
  bool Reload();
  // What the file cache keeps of the prepared action.
  BehaviorActionRecord MakeRecord() const;

 private:
  std::vector<ActionScriptText> CollectClientScripts();

  CString actionPath_;
  bool loaded_ = false;
  bool safeInTemplates_ = false;
  BehaviorFunctions functions_;
  CString actionError_;
};
