// The actions catalogue's way into action files: each action is opened as
// its document, which stays loaded for the dialogs and the page markup that
// use it later.
#pragma once

#include <map>
#include <memory>

#include "extensions-ui/behaviors/behavior_action_catalog.h"
#include "extensions-ui/behaviors/behavior_doc.h"

class BehaviorDocOpener final : public BehaviorActionOpener {
 public:
  BehaviorDocOpener() = default;
  // Closes every action it opened.
  ~BehaviorDocOpener();
  BehaviorDocOpener(const BehaviorDocOpener&) = delete;
  BehaviorDocOpener& operator=(const BehaviorDocOpener&) = delete;

  CString TitleOf(const CString& path) override;
  bool OpenAndPrepare(const CString& path, BehaviorActionRecord& record, BehaviorFunctions& functions,
                      CString& error) override;

  // The action's document, loaded now when the catalogue had it from the
  // cache; null when it cannot be used.
  BehaviorDoc* LoadedAction(const CString& path);
  // Closes the action's document (a dropped action).
  void CloseAction(const CString& path);

 private:
  std::map<CString, std::unique_ptr<BehaviorDoc>> actions_;
};
