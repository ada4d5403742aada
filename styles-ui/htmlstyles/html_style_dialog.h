// The dialog that edits one HTML style: its name, font face, size and
// colour, bold and italic and the other inline tags (through a menu), whether
// it is a style of the selection or of the paragraph, whether it replaces,
// and a paragraph style's format and alignment.
#pragma once

#include "shell/controls/buttons/color_button.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "styles-ui/htmlstyles/html_style.h"

class HStyleNewDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 658;
  static constexpr UINT kTagMenu = 658;
  static constexpr int kNameField = 1021;
  static constexpr int kSelectionButton = 1022;
  static constexpr int kParagraphButton = 1023;
  static constexpr int kSizeBox = 1025;
  static constexpr int kFontBox = 1026;
  static constexpr int kColorButton = 1027;
  static constexpr int kColorField = 1028;
  static constexpr int kBoldBox = 1029;
  static constexpr int kItalicBox = 1030;
  static constexpr int kOtherTagsButton = 1031;
  static constexpr int kFormatBox = 1032;
  static constexpr int kLeftButton = 1033;
  static constexpr int kCenterButton = 1034;
  static constexpr int kRightButton = 1035;
  static constexpr int kReplaceBox = 10604;
  // The menu command of each inline tag past bold and italic, by bit.
  static UINT TagCommand(int bit);

  HStyleNewDialog(CWnd* parent, const HStyle& style);

  // The style as the dialog left it; the one given until OK.
  const HStyle& Style() const { return style_; }

  BOOL OnInitDialog() override;

 protected:
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The paragraph's format and alignment only for a paragraph style.
  void EnableParagraphControls();
  void ShowTagMenu();
  // The colour the button chose, written into the field.
  void TakeButtonColor();
  bool TakeFieldColor(bool report);
  CString ComboText(int id) const;

  HStyle style_;
  uint16_t tags_ = 0;
  CColorButton colorButton_;
  CString color_;
  CString lastGoodColor_;
  CString fontPlaceholder_;
  CString sizePlaceholder_;
};
