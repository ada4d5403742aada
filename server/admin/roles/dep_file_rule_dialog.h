// The administrator's dialog for one dependent-file rule: its extensions
// (for a rule of the administrator's own) and where files of those
// extensions go. The rule changes only when OK passes every check; a bad
// extension or folder name is taken out of its box with a message, so a
// second OK can pass.
#pragma once

#include <vector>

#include "platform/dlg/afx_controls.h"
#include "server/admin/records/dep_file_rule.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CSiteInfo;
class CZGroupSettings;

// The remote folder browser, which belongs to remote file browsing: the
// site folder chosen from start, among the role's editable folders (false
// when nothing was chosen).
struct DepFileRuleNeighbours {
  bool (*chooseSiteFolder)(CSiteInfo* site, const CString& start, const CZGroupSettings* role,
                           CString& chosen) = nullptr;
};
DepFileRuleNeighbours& GetDepFileRuleNeighbours();

class DepFileRulePropsDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14053;
  static constexpr int kFolderLabel = 11269;
  static constexpr int kExtensionsLabel = 11225;
  static constexpr int kDescription = 11262;
  static constexpr int kByPageRadio = 11271;
  static constexpr int kSpecificFolderRadio = 11270;
  static constexpr int kByDraftRadio = 11274;
  static constexpr int kRootRelativeCheck = 11265;
  static constexpr int kHelpButton = 10944;
  static constexpr int kChooseButton = 4;
  static constexpr int kPathBox = 11266;
  static constexpr int kOtherControl = 11273;
  static constexpr int kExtensionsBox = 11261;
  static constexpr int kFolderBox = 11263;

  // A null parent: the active window.
  DepFileRulePropsDialog(DepFileRule* rule, CZGroupSettings* role, CSiteInfo* site, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  void UpdatePlacementControls();
  void OnChoosePath();
  bool ValidateExtensionsBox();
  bool ValidateFolderBox();

 protected:
  void OnPlacementClicked(UINT id);
  void OnExtensionsKillFocus();
  void OnFolderKillFocus();
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  bool Fails(int control, const CString& text);
  bool Checked(int id) { return IsDlgButtonChecked(id) == BST_CHECKED; }
  CString BoxText(int id);
  void PlaceChooseButton();

  CButtonBitmapMasked chooseButton;
  CZGroupSettings* role;
  std::vector<CString> editedExtensions;
  CSiteInfo* site;
  DepFileRule* rule;
  bool inOK = false;
};

// Runs the dialog over the active document frame; false at once without
// one, else whether OK closed it (the rule then holds the edits).
bool EditDependentFileRule(DepFileRule* rule, CZGroupSettings* role, CSiteInfo* site);
