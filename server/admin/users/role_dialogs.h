// The two small dialogs of the users pages: picking a role for users, and
// naming a new role with the role whose settings it starts from.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "server/admin/records/owned_items.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CZGroupSettings;

class ChangeUsersRoleDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 108;
  static constexpr int kRoleList = 28042;
  static constexpr int kDescription = 1019;
  static constexpr int kHelpButton = 10944;

  // The list's entries carry their index in roles; the current role is
  // offered only with includeCurrent.
  ChangeUsersRoleDialog(UINT templateId, const OwnedItems<CZGroupSettings>& roles, const CString& currentName,
                        bool includeCurrent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnSelChange();
  const CString& ChosenName() const { return chosenName_; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CListBox list_;

 private:
  UINT templateId_;
  const OwnedItems<CZGroupSettings>& roles_;
  CString currentName_;
  bool includeCurrent_;
  CString chosenName_;
};

class NewRoleDialog : public ChangeUsersRoleDialog {
 public:
  static constexpr UINT kNewRoleTemplate = 29079;
  static constexpr int kNameBox = 1055;

  NewRoleDialog(const OwnedItems<CZGroupSettings>& roles, const CString& selectedName);

  BOOL OnInitDialog() override;
  void OnOK() override;
  const CString& TypedName() const { return typedName_; }

 private:
  CString typedName_;
};

// True with the chosen role's name when the dialog closed with OK.
bool RunChangeUsersRoleDialog(const OwnedItems<CZGroupSettings>& roles, const CString& currentName, bool includeCurrent,
                              CString& chosen);
bool RunNewRoleDialog(const OwnedItems<CZGroupSettings>& roles, const CString& selectedName, CString& newName,
                      CString& baseName);
