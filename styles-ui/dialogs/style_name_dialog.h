// The new style dialog: the selector of a new style (a class, a tag or an
// advanced selector) and the sheet that takes it (an attached sheet file, a
// new sheet file, or the page itself). The new-style operation runs it
// through its name hook.
#pragma once

#include <vector>

#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CorvelDoc;
class StyleFolder;

enum StyleNameKind : int { kStyleNameClass = 0, kStyleNameTag = 1, kStyleNameAdvanced = 2 };

// What the name check asks of the user; kStyleNameAccepted needs nothing.
struct StyleNameVerdict {
  int textId = 0;       // the numbered text shown; 0 when accepted
  bool askYes = false;  // Yes accepts the name
};
StyleNameVerdict CheckStyleName(const CString& name, int kind);
// The name trimmed, with "." put in front when only that makes it a class.
CString StyleSelectorText(const CString& name, int kind);
// The kind a typed selector is; an unparsable text is a class.
int StyleNameKindOf(const CString& name);

// One entry of the sheet list: its text and the folder it stands for
// (none for the new sheet file entry and for program sheets).
struct StyleSheetChoice {
  CString text;
  StyleFolder* folder = nullptr;
};
// The sheets a new style may go into: for a page, a new sheet file first,
// then its attached sheets depth first; for a sheet file's own folder,
// itself and its imports.
std::vector<StyleSheetChoice> StyleSheetChoicesFor(StyleFolder& folder);

// The lower-case name of the element at the page's selection; "body"
// without one.
CString StyleTagNameAtSelection(CorvelDoc* document);

class StyleNameDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 576;
  static constexpr int kNameBox = 10424;
  static constexpr int kLabel = 10425;
  static constexpr int kClassButton = 10423;
  static constexpr int kTagButton = 10427;
  static constexpr int kAdvancedButton = 10426;
  static constexpr int kInSheetButton = 10604;
  static constexpr int kThisDocumentButton = 10293;
  static constexpr int kSheetList = 10269;

  StyleNameDialog(CWnd* parent, StyleFolder& folder, int titleId, const CString& initialName);
  ~StyleNameDialog() override;

  CString GetSelectorText() const { return StyleSelectorText(name_, kind_); }
  // After OK: the folder that takes the rule, or none. A new sheet file is
  // chosen and attached only when browsing is allowed.
  StyleFolder* GetTargetFolder(bool mayBrowse);

  // Remembered for the run.
  static void ForgetRemembered();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool IsSheetFileFolder() const;
  void RefreshForKind();
  void FillSheetList();
  void ChooseKind(int kind);
  void ChooseSheet();
  void FillControls();
  // Null until the dialog's controls exist.
  CComboBox* NameBox() { return nameBox_.m_hWnd ? &nameBox_ : nullptr; }
  CComboBox* SheetList() { return sheetList_.m_hWnd ? &sheetList_ : nullptr; }

  StyleFolder& folder_;
  int titleId_;
  CString name_;
  int kind_;
  int sheetIndex_ = -1;
  StyleFolder* sheetFolder_ = nullptr;
  bool defineInSheet_ = false;
  bool fillSheetList_ = true;
  std::vector<StyleSheetChoice> sheets_;
  CString currentTag_;
  CComboBox nameBox_;
  CComboBox sheetList_;
};

// The name hook of the new-style operation.
bool ChooseStyleNameWithDialog(CWnd* parent, StyleFolder& folder, int titleTextId, const CString& proposedName,
                               StyleFolder*& target, CString& selector);
