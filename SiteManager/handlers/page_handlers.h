// The built-in checks and effects of the page-state events: the checks
// decide whether the user may act on the page at all, the effects lock,
// copy, publish and unlock the page on the live server and the local draft
// area and write its design notes. Installed for as long as the object
// lives. User-interface thread only.
#pragma once

#include "SiteManager/states/page_state_handlers.h"
#include "platform/base/strings/cstring.h"

class PageWorkflowHandlers : public PageStateHandlers {
 public:
  PageWorkflowHandlers();
  ~PageWorkflowHandlers() override;
  PageWorkflowHandlers(const PageWorkflowHandlers&) = delete;
  PageWorkflowHandlers& operator=(const PageWorkflowHandlers&) = delete;

  int Check(FileStateManager& manager, int event) override;
  int Effect(FileStateManager& manager, int event) override;

 private:
  PageStateHandlers* former_;
};

// A site gives edit rights, the address is no temporary copy and lies in
// no server-scripts folder.
bool CanEditPage(const CString& address);

int CreateCheck(FileStateManager& manager);
int EditCheck(FileStateManager& manager);
int PublishCheck(FileStateManager& manager);
int SendCheck(FileStateManager& manager);

int EffectCreate(FileStateManager& manager);
int EffectEdit(FileStateManager& manager);
int EffectEditWIP(FileStateManager& manager);
int EffectPublish(FileStateManager& manager);
int EffectSaveAndPublish(FileStateManager& manager);
int EffectSend(FileStateManager& manager);
int EffectRevert(FileStateManager& manager);
int EffectDelete(FileStateManager& manager);
int EffectClose(FileStateManager& manager);
