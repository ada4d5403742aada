// The actions of the actions folder: each file the folder's menu scan
// offers gets a command id and an item of its menu (placed by title), then
// is read one per idle
// step, from its cache record when its files are unchanged, else by opening
// and preparing its HTML. An action whose behavior function another action
// already has is turned away with a message the user sees later.
#pragma once

#include <vector>

#include "extensions-ui/behaviors/behavior_action_record.h"
#include "extensions-ui/behaviors/behavior_action_text.h"
#include "platform/base/strings/cstring.h"

class CMenu;

// Opening an action's HTML file is the form document's work.
class BehaviorActionOpener {
 public:
  // The title the menu shows for the file.
  virtual CString TitleOf(const CString& path) = 0;
  // Opens and prepares the action: the dependent files with their times,
  // the safe-in-templates flag, the title and what "behaviorFunction"
  // yields; false with the reason in error.
  virtual bool OpenAndPrepare(const CString& path, BehaviorActionRecord& record, BehaviorFunctions& functions,
                              CString& error) = 0;

 protected:
  ~BehaviorActionOpener() = default;
};

struct BehaviorActionEntry {
  unsigned commandId = 0;
  CString path;
  BehaviorActionRecord record;
  bool opened = false;  // read from its HTML in this run, not from the cache
};

class BehaviorActionCatalog {
 public:
  static constexpr unsigned kFirstCommandId = 42000;
  // The first id never given: at most 200 actions get items.
  static constexpr unsigned kCommandIdLimit = 42200;

  explicit BehaviorActionCatalog(BehaviorActionOpener& opener) : opener_(opener) {}

  // The folder scan's per-file step: the item goes before the menu's first
  // item whose text sorts after the title; false when no command id is left.
  bool AddActionFile(const CString& path, const CString& fileName, CMenu& menu);
  // Reads the next action; false once all are read.
  bool LoadNext();
  void LoadAll();
  bool AllLoaded() const { return allLoaded_; }

  const std::vector<BehaviorActionEntry>& Actions() const { return actions_; }
  // The path of the file whose menu item has the command id; empty when
  // no item has it.
  CString PathOfCommand(unsigned commandId) const;
  // The first read action whose behavior function has the name (case
  // counts), or null.
  const BehaviorActionEntry* FindByFunction(const CString& functionName) const;
  // Messages about actions turned away since the last call.
  CString TakeErrorText();
  const CString& ErrorText() const { return errorText_; }
  void SetErrorText(const CString& text) { errorText_ = text; }
  // The action leaves the read list.
  void Drop(const CString& path);

 private:
  struct PendingAction {
    unsigned commandId;
    CString path;
  };

  bool ReadCachedRecord(const CString& path, BehaviorActionRecord& record) const;
  void WriteCachedRecord(const CString& path, const BehaviorActionRecord& record) const;
  void LoadAction(const PendingAction& pending);

  BehaviorActionOpener& opener_;
  unsigned nextCommandId_ = kFirstCommandId;
  std::vector<PendingAction> pending_;
  size_t position_ = 0;
  bool allLoaded_ = false;
  std::vector<BehaviorActionEntry> actions_;
  CString errorText_;
};

// The file's name without folder and extension.
CString BehaviorActionBaseName(const CString& path);
