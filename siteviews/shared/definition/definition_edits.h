// The routines that write a changed control of a site definition editor
// straight into the working copy, the access-kind switch that keeps the
// shared host-or-folder edit's text, and the two folder pickers. Every
// edit marks the copy changed; none keeps state of its own.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"

class CButton;
class CComboBox;
class CEdit;
class CWnd;
class SiteDefinition;

// The host label's text for a folder site and for a remote server.
constexpr int kHostLabelFolderText = 7171;
constexpr int kHostLabelServerText = 7169;
// The network folder picker's title (site name).
constexpr int kNetworkFolderTitleText = 7036;

void OnSiteNameEdited(SiteDefinition& definition, CEdit& edit, CString& name);
void OnHostEdited(SiteDefinition& definition, CEdit& edit);
void OnServerFolderEdited(SiteDefinition& definition, CEdit& edit);
void OnLoginEdited(SiteDefinition& definition, CEdit& edit);
void OnCheckOutNameEdited(SiteDefinition& definition, CEdit& edit);
void OnEmailEdited(SiteDefinition& definition, CEdit& edit);
// A password kept is a password saved: clearing it clears the box too.
void OnPasswordEdited(SiteDefinition& definition, CEdit& passwordEdit, CString& password, CButton& savePassword);
void OnSavePasswordClicked(SiteDefinition& definition, CEdit& passwordEdit, CString& password, CButton& savePassword);
void OnCheckInOutClicked(SiteDefinition& definition, CButton& checkInOut, CButton& checkOutOnOpen, CWnd& nameLabel,
                         CEdit& name, CWnd& emailLabel, CEdit& email);
void OnWizardCheckInOutChoice(SiteDefinition& definition, CButton& yes, std::span<CWnd* const> fields);
void OnWizardCheckOutOnOpenChoice(SiteDefinition& definition, CButton& choice);
void OnRefreshBoxClicked(SiteDefinition& definition, CButton& refreshBox);

// The list's kind into the copy: list item plus one (0 for no selection).
int SetAccessKindFromList(SiteDefinition& definition, CComboBox& list);

// The controls an access-kind change shows, hides or relabels. The wizard
// has no host edit and keeps its label's text.
struct AccessKindControls {
  CWnd& hostLabel;
  CEdit* hostEdit;
  CWnd& browseButton;
  CButton& refreshBox;
  CEdit& serverFolderEdit;
};
// The list's kind into the copy and kind. A selection outside the three
// items stands for none; the answer says whether one was taken so.
bool OnAccessKindSelected(SiteDefinition& definition, CComboBox& list, int& kind, const AccessKindControls& controls);

// Pickers owned by the copy's pickerOwner. The local one starts at folder
// (a backslash at least) and always answers true; the network one answers
// whether a folder was chosen. A chosen folder goes into the edit and
// folder.
bool BrowseLocalFolder(SiteDefinition& definition, const CString& title, CString& folder, CEdit& edit);
bool BrowseNetworkFolder(SiteDefinition& definition, CEdit& edit, CString& folder);
