/*
 * Keeps one document per action path in a map, created on first request and reused until closed.
 * OpenAndPrepare goes through LoadedAction and copies out the results, or closes the document on
 * failure. The destructor empties the map through CloseAction.
 */
#include "extensions-ui/behaviors/behavior_doc_opener.h"

#include "extensions-ui/ui_documents.h"

BehaviorDocOpener::~BehaviorDocOpener() {
  while (!actions_.empty()) CloseAction(actions_.begin()->first);
}

CString BehaviorDocOpener::TitleOf(const CString& path) { return GetUIDocumentTitle(path); }

bool BehaviorDocOpener::OpenAndPrepare(const CString& path, BehaviorActionRecord& record, BehaviorFunctions& functions,
                                       CString& error) {
  BehaviorDoc* action = LoadedAction(path);
  if (!action) {
    auto failed = actions_.find(path);
    // The error text must be copied before CloseAction destroys the document holding it.
    if (failed != actions_.end()) error = failed->second->GetActionErrorText();
    CloseAction(path);
    return false;
  }
  record = action->MakeRecord();
  functions = action->GetFunctions();
  return true;
}

BehaviorDoc* BehaviorDocOpener::LoadedAction(const CString& path) {
  std::unique_ptr<BehaviorDoc>& slot = actions_[path];
  if (!slot) slot = std::make_unique<BehaviorDoc>(path);
  return slot->EnsureLoaded() ? slot.get() : nullptr;
}

void BehaviorDocOpener::CloseAction(const CString& path) {
  const auto found = actions_.find(path);
  if (found == actions_.end()) return;
  // The path may be the map's own key, as in the destructor, so it is not read after the erase.
  std::unique_ptr<BehaviorDoc> action = std::move(found->second);
  actions_.erase(found);
  // Its scope and the script objects of its runs go with it.
  action->OnCloseDocument();
}
