// The action bar's facts about the page of one window: its workspace, its
// page-state machine, the site serving the page and the program's
// settings.
#pragma once

#include "workflow/workspace/actionbar/action_bar_text.h"

class CSiteInfo;
class WorkspaceManager;

// InfoBar::Update builds one on the stack for each update, so the address and site found by the
// constructor stay the same while one text is put together.
class WorkspaceActionBarFacts final : public ActionBarFacts {
 public:
  explicit WorkspaceActionBarFacts(WorkspaceManager& workspace);

  int WorkspaceState() override;
  int PageFileState() override;
  CString PageAddress() override { return address_; }
  bool AnySiteDefined() override;
  bool PageHasSite() override { return site_ != nullptr; }
  int SiteConnectionState(CString& reason) override;
  bool CanAdministerSite() override;
  bool IsDirectEditSite() override;
  bool Online() override;
  bool CanProcessEvent(int event, int& reason, CString& detail) override;
  int LockStatus(CString& ownerName, CString& ownerEmail) override;
  CString UserName() override;
  CString UserEmail() override;
  CString UserListName(const CString& email) override;
  bool PageDesignNote(const CString& key, CString& value) override;
  bool TextOnlyOutsideTemplates() override;
  bool TemplatePropertiesOffered() override;
  bool Preference(const char16_t* name) override;
  bool FindDraftMessage(DraftMessageFacts& facts) override;
  bool ExistsOnServer(const CString& address) override;
  bool OtherSiteServes(const CString& address, CString& siteAddress, bool& managed) override;
  CString AdministratorContact(bool withFallback) override;

 private:
  // Held by reference: the workspace must outlive this object.
  WorkspaceManager& workspace_;
  // The key for file state, user and design note lookups; empty when the workspace has no
  // page-state machine.
  CString address_;
  // Not owned, as it comes from the site manager. Null means that no site serves the page, which
  // PageHasSite reports.
  CSiteInfo* site_ = nullptr;
};
