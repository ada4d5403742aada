// The routines that fill the controls of every editor of a site definition
// (the definition pages, the wizard, the server settings) from the working
// copy, and show the controls an access kind needs. They take the controls
// they touch and keep nothing; a kind argument of -1 stands for the copy's
// own kind. Kinds other than remote server, folder and none (a WebDAV site
// made by the connection setup) leave the controls as they are.
#pragma once

#include <span>

class CButton;
class CComboBox;
class CEdit;
class CWnd;
class SiteDefinition;

// The access-kind list holds none, remote server, local or network folder.
constexpr int kAccessListNone = 0;
constexpr int kAccessListServer = 1;
constexpr int kAccessListFolder = 2;
// The check-in and check-out group's label.
constexpr int kCheckInOutGroupText = 8448;
// Pixels between the check-in/out box and the check-out-on-open box.
constexpr int kCheckOutOnOpenGap = 6;

int GetAccessKind(const SiteDefinition& definition);
bool IsCheckInOutActive(const SiteDefinition& definition);

void ShowSiteName(const SiteDefinition& definition, CEdit& edit);
void ShowLocalRoot(const SiteDefinition& definition, CEdit& edit);
void SelectAccessKind(CComboBox& list, int kind);
void ShowHostOrFolder(const SiteDefinition& definition, CEdit& edit, CButton& refreshBox, int kind = -1);
void ShowServerLogin(const SiteDefinition& definition, CEdit& folder, CEdit& login, CEdit& password,
                     CButton& savePassword, CButton& secure, int kind = -1);
void ShowServerLoginAndPassive(const SiteDefinition& definition, CEdit& folder, CEdit& login, CEdit& password,
                               CButton& savePassword, CButton& secure, CButton& passive, int kind = -1);
void ShowCheckInOutFields(const SiteDefinition& definition, CButton& checkInOut, CButton& checkOutOnOpen, CEdit& name,
                          CEdit& email, CButton& autoUpload);
// The wizard's choice of site type; a choice not made yet becomes the
// first, in the copy too.
void ShowSiteTypeChoice(SiteDefinition& definition, CButton& first, CButton& second, CEdit& localRoot);
void ShowWizardCheckInOutChoice(const SiteDefinition& definition, CButton& yes, CButton& no, CButton& openYes,
                                CButton& openNo, CEdit& name, CEdit& email);

// Shown for a remote server, hidden for a folder or none.
void ShowRemoteOnlyControls(int kind, std::span<CWnd* const> controls);
// Controls of access kinds this product does not offer.
void HideOtherAccessControls(int kind, std::span<CWnd* const> controls);
// The check-in/out group as the page shows it: the box for a server or a
// folder and, while it is set, the fields under it; nothing for none.
void ShowCheckInOutGroup(const SiteDefinition& definition, CWnd& page, CButton& checkInOut, CWnd& groupLabel,
                         CWnd& nameLabel, CEdit& name, CWnd& emailLabel, CEdit& email, CButton& checkOutOnOpen);
// The wizard's yes and no choices and the six fields that go with yes.
void ShowWizardCheckInOutGroup(const SiteDefinition& definition, CButton& yes, CButton& no,
                               std::span<CWnd* const> fields);

// Shows or hides every control.
void ShowControls(std::span<CWnd* const> controls, bool show);
