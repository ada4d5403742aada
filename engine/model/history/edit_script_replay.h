// ReplayScript: evaluates a step's script again in the application's current
// document, as one edit of that document (the play command of a recording,
// a step repeated from the history panel).
#pragma once

#include "engine/model/history/edit_descriptor.h"
#include "engine/model/positions/run_pos.h"

// A page document as a replay uses it.
class IScriptReplayDocument {
 public:
  // The document's encoding (a code page).
  virtual int GetEncoding() const = 0;
  virtual void SetEncoding(int codePage) = 0;
  virtual int BeginEdit(const RunRange& range, const EditDescriptor& descriptor) = 0;
  virtual bool HasOpenEdit() const = 0;
  virtual int EndEdit() = 0;

 protected:
  ~IScriptReplayDocument() = default;
};

// The program around a replay: its current document, its active editing view
// and the script runtime.
class IScriptReplayHost {
 public:
  virtual IScriptReplayDocument* GetCurrentDocument() = 0;
  // False without an active editing view; else the document it shows and its
  // selection.
  virtual bool GetActiveEditingView(IScriptReplayDocument** shown, RunRange* selection) = 0;
  // Runs the script in the current document's scope.
  virtual void EvaluateScript(const CString& script) = 0;
  // Chinese, Japanese or Korean user interface.
  virtual bool IsEastAsianInterface();

 protected:
  ~IScriptReplayHost() = default;
};

// 0 without a script, without a current document, or when the active editing
// view shows another document; 1 without an active editing view or after
// evaluating. With an East Asian interface the current document takes the
// encoding of `document` (when given) while the script runs.
int ReplayScript(const EditDescriptor& descriptor, IScriptReplayDocument* document, IScriptReplayHost& host);
