// How a role's users edit page content: everything or text only, code
// protection, spacing and emphasis, line endings of saved pages, and the
// outside editors and insert extensions they may use.
#pragma once

#include "server/admin/controls/text_separator.h"
#include "server/admin/roles/role_page.h"

class QuilloryGroupEditingPage : public CZAdminListPage {
 public:
  static constexpr UINT kTemplate = 28005;
  static constexpr int kFullEditingRadio = 17012;
  static constexpr int kTextOnlyRadio = 17013;
  static constexpr int kProtectCodeCheck = 17205;
  static constexpr int kSharedImagesOnlyCheck = 1065;
  static constexpr int kMultipleSpacesCheck = 17004;
  static constexpr int kCssParagraphsRadio = 17206;
  static constexpr int kBreakParagraphsRadio = 17014;
  static constexpr int kStrongAndEmCheck = 17008;
  static constexpr int kAccessibilityCheck = 17007;
  static constexpr int kLineEndingCombo = 10269;
  static constexpr int kOutsideEditorCheck = 17009;
  static constexpr int kInsertExtensionsCheck = 17010;
  static constexpr int kHeadings[] = {1146, 1147, 1148};
  // "\r\n", "\r" and "\n" as the settings file keeps them.
  static constexpr int kCrLf = 3338;
  static constexpr int kCr = 13;
  static constexpr int kLf = 10;

  QuilloryGroupEditingPage(CZAdminSettings* settings, int roleIndex, int siteIndex);

  BOOL InitPage() override;
  void LoadPage() override;
  void OnApply() override;
  void OnEditModeChanged();
  void OnExternalEditing();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CTextSeparator headings_[3];
};
