// The actions menu: the actions folder's menu markup and scan give the
// items, each file found going to the action catalogue, which then reads the
// actions one per idle turn.
#pragma once

#include "engine/view/services/view_services.h"
#include "extensions-ui/base_ext_doc_template.h"
#include "extensions-ui/behaviors/behavior_action_catalog.h"
#include "foundation/support/idle_handler.h"

class CWnd;

class BehaviorDocTemplate final : public IdleHandler, public BaseExtDocTemplate {
 public:
  BehaviorDocTemplate(CMenu* popup, BehaviorActionOpener& opener);
  ~BehaviorDocTemplate() override;

  void AddItem(const CString& fullPath, const CString& fileName, CMenu* menu, int fromMarkup) override;
  // Builds the menus, then reads the actions at idle time.
  void BuildMenus() override;
  void Clear() override;
  bool SortsItems() const override { return true; }
  BOOL OnIdle(LONG count) override;

  // Reads every action not read yet, at once.
  void LoadAll();
  // Then shows what went wrong reading them, once.
  void LoadAllAndReport(CWnd* owner);
  // The action leaves the read list and its menu item; with report the
  // message says it could not be read.
  void DropAction(const CString& path, const CString& title, bool report);
  BehaviorActionCatalog& Catalog() { return catalog_; }

 private:
  void StopIdleLoading();

  BehaviorActionCatalog catalog_;
  ViewIdleNode idleNode_ = nullptr;
};

// The folder of the actions, ending in a backslash.
CString GetBehaviorActionsFolderPath();
