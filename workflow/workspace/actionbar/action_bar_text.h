// The action bar's text: one short text with links about what the user can
// do with the page a window shows, and why not when something is refused,
// with the image shown beside it. Built afresh from the window's facts at
// every workspace state change.
#pragma once

#include "platform/base/strings/cstring.h"
#include "workflow/workspace/workspace_event_neighbours.h"

inline constexpr int kActionBarInfoImage = 1025;
inline constexpr int kActionBarWarningImage = 1024;

// What the bar asks of its window, the page's site and the program.
class ActionBarFacts {
 public:
  virtual ~ActionBarFacts() = default;
  virtual int WorkspaceState() = 0;
  virtual int PageFileState() = 0;
  // Without query and fragment.
  virtual CString PageAddress() = 0;
  virtual bool AnySiteDefined() = 0;
  virtual bool PageHasSite() = 0;
  // Of the page's site, with its reason text.
  virtual int SiteConnectionState(CString& reason) = 0;
  virtual bool CanAdministerSite() = 0;
  virtual bool IsDirectEditSite() = 0;
  virtual bool Online() = 0;
  virtual bool CanProcessEvent(int event, int& reason, CString& detail) = 0;
  virtual int LockStatus(CString& ownerName, CString& ownerEmail) = 0;
  // The user as the page's site knows him.
  virtual CString UserName() = 0;
  virtual CString UserEmail() = 0;
  // The site's user list entry for the e-mail; empty when there is none.
  virtual CString UserListName(const CString& email) = 0;
  virtual bool PageDesignNote(const CString& key, CString& value) = 0;
  // The role edits text only outside templates and the active page holds
  // no template instance.
  virtual bool TextOnlyOutsideTemplates() = 0;
  virtual bool TemplatePropertiesOffered() = 0;
  // A "Settings" preference, true by default.
  virtual bool Preference(const char16_t* name) = 0;
  virtual bool FindDraftMessage(DraftMessageFacts& facts) = 0;
  virtual bool ExistsOnServer(const CString& address) = 0;
  // Whether a site other than the page's serves the address; its root and
  // whether a publishing server manages it.
  virtual bool OtherSiteServes(const CString& address, CString& siteAddress, bool& managed) = 0;
  virtual CString AdministratorContact(bool withFallback) = 0;
};

struct ActionBarText {
  CString text;
  int image = kActionBarInfoImage;
};

ActionBarText BuildActionBarText(ActionBarFacts& facts);

// The text that explains a refused workspace event by its reason.
CString RefusalText(ActionBarFacts& facts, int reason, const CString& detail);

// The link that mails the lock owner: the address percent-encoded in the
// target, the name unable to break out of the link.
CString OwnerMailLink(const CString& email, const CString& name);
