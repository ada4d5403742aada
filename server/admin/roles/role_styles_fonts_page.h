// How a role's users style text: with style sheets, with HTML tags or not
// at all; which styles (all classes or a filter file's) and fonts they may
// use, the units of font sizes, decoration and colour.
#pragma once

#include "server/admin/roles/role_page.h"

class QuilloryGroupStylesFontsPage : public CZAdminListPage {
 public:
  static constexpr UINT kTemplate = 28006;
  static constexpr int kModeCombo = 11257;
  static constexpr int kChangeStylesCheck = 17008;
  static constexpr int kStandardHtmlCheck = 17001;
  static constexpr int kCssClassesCheck = 17002;
  static constexpr int kAllClassesRadio = 1000;
  static constexpr int kFilterFileRadio = 1001;
  static constexpr int kFilterFileEdit = 1002;
  static constexpr int kChooseButton = 1003;
  static constexpr int kChangeFontsCheck = 17003;
  static constexpr int kUnitsLabel = 11258;
  static constexpr int kUnitsCombo = 17000;
  static constexpr int kDecorationCheck = 17004;
  static constexpr int kColourCheck = 17005;
  static constexpr int kPasteAsIsCheck = 1099;
  static constexpr int kPasteTextOnlyCheck = 17013;
  static constexpr int kChooseImage = 1094;
  static constexpr int kChooseHotImage = 128;
  enum Mode : int { kNoStyling = 0, kStyleSheets = 1, kHtmlTags = 2 };

  QuilloryGroupStylesFontsPage(CZAdminSettings* settings, int roleIndex, int siteIndex);

  BOOL InitPage() override;
  void LoadPage() override;
  void OnApply() override;
  void UpdateEnabling();
  void OnChooseFilterFile();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  int SelectedMode() const;
  void MeasurePlaces();
  void MoveTo(int id, const RECT& place);
  // The edit's text without the site's address.
  CString FilterSitePath() const;

  CButtonBitmapMasked chooseButton_;
  RECT decorationAtTemplate_{};
  RECT colourAtTemplate_{};
  RECT decorationBelowFonts_{};
  RECT colourBelowFonts_{};
};
