// The style definition sheet: one CSS rule edited through eight pages of
// fields instead of typed CSS. The rule's declarations become a style set
// that every page loads from and writes back into; OK and Apply commit the
// rule to its sheet as one recorded edit.
#pragma once

#include <array>
#include <memory>

#include "engine/model/positions/run_pos.h"
#include "shell/dialogs/sheets/list_sheet_dialog.h"

class CorvelDoc;
class Rule;
class StyleFolder;
class StyleManagementDialog;
class StylePropPage;
class StyleSet;

// Opcode of the edit a style definition writes.
inline constexpr int kStyleEditDefinition = 248;
// Opcode of the step that gives the page its selection back.
inline constexpr int kStyleRestoreSelection = 125;

class StylePropSheet : public CListSheetDialog {
 public:
  static constexpr UINT kTemplate = 20572;
  static constexpr UINT kSheetTemplate = 398;
  static constexpr int kPageCount = 8;

  // The rule must be one of the folder's; the sheet holds the folder for
  // its lifetime. The range is the page's selection to give back after OK
  // (the page's current one when none is given).
  StylePropSheet(CWnd* parent, StyleManagementDialog* owner, const Rule& rule, StyleFolder& folder,
                 const RunRange* range = nullptr);
  // The folder's style set at index: the declarations of its rule there,
  // the sheet named after that rule's selectors.
  StylePropSheet(CWnd* parent, StyleManagementDialog* owner, StyleFolder& folder, int styleSetIndex,
                 const RunRange* range = nullptr);
  ~StylePropSheet() override;

  // Set once OK or Apply wrote anything.
  bool IsChanged() const { return changed_; }
  const RunRange& SavedRange() const { return savedRange_; }
  StylePropPage* Page(int index) const { return pages_[static_cast<std::size_t>(index)]; }

  // The rule's declarations as a new style set; null when the rule is gone.
  // By a style-set index, the folder's set there as it stands now.
  StyleSet* GetEditedStyleSet();
  void LoadPages();
  // Writes every page into the rule; false when nothing was written, the
  // style block is locked or the write failed.
  bool SavePages();
  bool CommitToFolder(bool changed);
  bool Apply() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnApplyCommand();
  void OnHelpCommand();
  DECLARE_MESSAGE_MAP()

 private:
  void CreatePages(const CString& name);
  // The folder's rule at index; null when there is none or the sheet
  // cannot be read.
  Rule* RuleAt(int index) const;
  // Every shown page's fields pass their checks.
  bool ValidatePages();
  // The page whose sheet this is; null for a sheet file.
  CorvelDoc* SheetPage() const;
  // Writing the rule moved the page's selection: it goes back as a step.
  void RestoreSelection();

  StyleManagementDialog* owner_;
  StyleFolder& folder_;
  std::shared_ptr<StyleFolder> held_;
  RunRange savedRange_;
  int ruleIndex_ = -1;
  int styleSetIndex_ = -1;
  bool changed_ = false;
  bool pagesHanded_ = false;
  std::array<StylePropPage*, kPageCount> pages_{};
};
