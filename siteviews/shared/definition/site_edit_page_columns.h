// The site definition's file-view columns page: the built-in columns and
// the design-note columns of the site's file views, their names, fields,
// alignment, visibility and order, and whether the site shares its column
// set with the other users. The page edits its own copy of the column list
// and hands the working copy a new list only when it was changed.
#pragma once

#include <memory>
#include <vector>

#include "SiteFTP/definitions/file_view_column.h"
#include "platform/afx/common_ctrls.h"
#include "platform/dlg/afx_controls.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/transparent_checkbox.h"
#include "shell/controls/edits/edit_list_ctrl.h"
#include "shell/controls/edits/style_page_combo.h"
#include "shell/controls/tips/auto_tooltip_ctrl.h"
#include "siteviews/shared/definition/site_edit_page.h"

constexpr UINT kColumnsPageTemplate = 750;
constexpr int kColumnNameEdit = 10315;
constexpr int kColumnShowBox = 10727;
constexpr int kColumnShareBox = 10728;
constexpr int kColumnAlignCombo = 10286;
constexpr int kColumnFieldCombo = 10269;
constexpr int kColumnList = 10726;
constexpr int kColumnAddButton = 10065;
constexpr int kColumnRemoveButton = 10308;
constexpr int kColumnUpButton = 10309;
constexpr int kColumnDownButton = 10310;
constexpr int kShareColumnsBox = 10700;
// Posted by the list when its selection moved.
constexpr UINT kColumnListSelectedMessage = 0x17E2;
// Texts: the first column's caption, the kind and visibility cells, the
// new column's name, the refusals and the sharing question.
constexpr int kFirstColumnCaptionText = 4148;
constexpr int kColumnKindHeaderText = 7186;
constexpr int kColumnShownText = 7271;
constexpr int kColumnHiddenText = 7272;
constexpr int kColumnBuiltInText = 7273;
constexpr int kColumnSharedText = 7274;
constexpr int kColumnPersonalText = 7275;
constexpr int kNewColumnNameText = 7251;
constexpr int kColumnNameUsedText = 7266;
constexpr int kColumnNameEmptyText = 7267;
constexpr int kColumnFieldUsedText = 7268;
constexpr int kColumnFieldEmptyText = 7269;
constexpr int kShareColumnsNeedsNotesText = 7277;

class SiteEditPageColumns : public SiteEditPage {
 public:
  explicit SiteEditPageColumns(SiteEditSheet& sheet);

  void LoadFromSite() override;
  bool SaveToSite() override;

  int AddRow(int row, const FileViewColumn& entry);
  // A negative row, or one past the last, changes nothing.
  void SelectRow(int row);
  // The first selected row; with none, the remembered current row is
  // selected again.
  int CurrentRow();
  void UpdateControls();
  // Whether the typed name and field differ from every other column's.
  bool CommitEdits();
  void ApplyEdits();

  const std::vector<FileViewColumn>& Columns() const { return columns_; }
  bool ShareColumns() const { return shareColumns_ != FALSE; }
  // The row every instance of the page works on; -1 for none.
  static int& ProgramCurrentRow();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void PrepareControls() override;
  BOOL CanActivate() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void SetThemeBackground(HANDLE newTheme, int part) override;
  void OnSetFocus(CWnd* old) override;
  LRESULT OnListSelected(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  void SetUpButton(CButtonBitmapMasked& button, int id, const int (&images)[3], int tipText);
  void ShowRowSelected(int row);
  FileViewColumn* CurrentEntry();
  void OnNameLeft();
  void OnFieldLeft();
  void OnAdd();
  void OnRemove();
  void OnMove(int step);
  void OnShow();
  void OnShare();
  void OnAlignment();
  void OnFieldChosen();
  void OnShareColumns();

  std::vector<FileViewColumn> columns_;
  CEdit nameEdit_;
  CTransparentCheckbox showBox_;
  CTransparentCheckbox shareBox_;
  CStylePageCombo alignCombo_;
  CStylePageCombo fieldCombo_;
  CEditListCtrl columnList_;
  CButtonBitmapMasked addButton_;
  CButtonBitmapMasked removeButton_;
  CButtonBitmapMasked upButton_;
  CButtonBitmapMasked downButton_;
  CTransparentCheckbox shareColumnsBox_;
  int shareColumns_ = TRUE;
  bool removeWasEnabled_ = false;
  bool upWasEnabled_ = false;
  bool downWasEnabled_ = false;
  std::unique_ptr<CAutoToolTipCtrl> toolTips_;
};
