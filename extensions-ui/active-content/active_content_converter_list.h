// The process-wide list of active-content converters: the settings of
// ActiveContent.xml, the converter files of the configuration, and the
// follow-up of the active document's edits that converts, rewrites or
// removes generated scripts as its mode bits allow.
#pragma once

#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/model/history/change_span.h"
#include "engine/model/history/edit_listener.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/selection/selection_manager.h"
#include "extensions-ui/active-content/active_content_converter.h"
#include "extensions-ui/active-content/active_content_groups.h"
#include "foundation/neighbours/active_content_guard.h"
#include "script/runtime/script_regexp.h"

class CorvelDoc;
class CorvelSelectionManager;
struct EditListenerNode;
struct PendingDocumentEdit;
struct SelectionListenerNode;

struct ActiveContentRunKeyHash {
  size_t operator()(const ActiveContentRunKey& key) const { return std::hash<Run*>()(key.run) ^ key.generation; }
};

class ActiveContentConverters final : public CActiveContentConverterList,
                                      public EditListener,
                                      public ICorvelSelectionListener {
 public:
  static constexpr DWORD kLoaded = 0x01;
  static constexpr DWORD kEnabled = 0x02;
  static constexpr DWORD kBusy = 0x04;
  static constexpr DWORD kInsideEdit = 0x08;
  static constexpr DWORD kSelectionOnly = 0x10;
  static constexpr DWORD kFixUpRunning = 0x40;
  // The work bits of an element after an edit.
  static constexpr int kWorkRegenerate = 2;
  static constexpr int kWorkConvert = 4;

  ActiveContentConverters();
  ~ActiveContentConverters() override;
  ActiveContentConverters(const ActiveContentConverters&) = delete;
  ActiveContentConverters& operator=(const ActiveContentConverters&) = delete;

  // Reads the settings and the converters once a run.
  void Load();
  // Back to the state of construction: no document followed, the
  // converters closed, to be read again on the next request.
  void Reset();
  // Whether the document is one of the converters' own files.
  bool IsConverterDocument(CorvelDoc* document) const;
  bool IsEnabled() {
    Load();
    return (state_ & kEnabled) != 0;
  }
  const std::vector<std::unique_ptr<CActiveContentConverter>>& Converters() const { return converters_; }
  CActiveContentConverter* FindConverter(Run* element);
  bool IsGeneratedScript(Run* script);
  DWORD GetState() const { return state_; }
  bool IsFixUpRunning() const { return (state_ & kFixUpRunning) != 0; }
  void SetFixUpRunning(bool running) { state_ = running ? state_ | kFixUpRunning : state_ & ~kFixUpRunning; }

  // Whether an include file's version was compared in this run; notes it.
  bool NoteVersionCompared(const CString& name);

  // The document whose edits the list follows.
  CorvelDoc* GetDocument() const { return document_; }
  void FollowDocument(CorvelDoc* document);
  // Joins the selection manager, following the document of the selection.
  void RegisterSelectionListener(CorvelSelectionManager* manager);
  void UnregisterSelectionListener();

  void SelectionChanged(DWORD changes, ICorvelSelection* selection) override;

  int OnEditBegin(const RunRange& range, const EditDescriptor* descriptor) override;
  int OnRangeChanged(const RunRange& range, int opcode) override;
  int OnRangeWillChange(const RunRange& range, int opcode) override;
  int OnSelectionCommitted(const RunRange& range) override;
  int OnEditEnd() override;
  int OnDeferredRefresh() override;
  int OnRefresh(int, int) override { return 0; }

  // Deletes the SCRIPT elements of the edit's groups whose element is gone
  // and unwraps their NOSCRIPT; true when the page changed.
  bool RemoveOrphanedScripts(PendingDocumentEdit& edit);

 private:
  void ReadSettings(const CString& folder);
  void ReadConverters(const CString& folder);
  bool NoteRange(const RunRange& range, int opcode, bool before);
  // The conversions after an edit, under the busy flag.
  void CompleteEdit();
  void ForgetEdit();

  DWORD state_ = kEnabled;
  // Made when the settings give a pattern; dropped without the engine.
  std::unique_ptr<ScriptRegExp> scriptPattern_;
  std::vector<std::unique_ptr<CActiveContentConverter>> converters_;
  CorvelDoc* document_ = nullptr;
  EditListenerNode* editNode_ = nullptr;
  CorvelSelectionManager* selectionManager_ = nullptr;
  SelectionListenerNode* selectionNode_ = nullptr;

  RunRange currentRange_;
  bool hasCurrentRange_ = false;
  // Kept by its place in the tree: a later step of the same edit (the blank
  // space taken into blocks) may free the runs its ends named.
  SavedChangeSpan changedSpan_;
  bool hasChangedRange_ = false;
  RunRange notedRange_;
  bool hasNotedRange_ = false;
  std::vector<ActiveContentRunKey> scripts_;
  std::vector<ActiveContentRunKey> elements_;
  std::unordered_map<ActiveContentRunKey, int, ActiveContentRunKeyHash> work_{17};
  std::vector<ActiveContentRunKey> workOrder_;
  std::set<CString> comparedNames_;
  bool completionDue_ = false;
};

// The one list of the program, made on first use.
ActiveContentConverters& TheActiveContentConverters();
