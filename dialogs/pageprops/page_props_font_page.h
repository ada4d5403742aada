// The base of the sheet's pages that edit a font spec (appearance, links,
// headings): the family box with the font lists, the default entry and the
// entry that opens the font list editor; the size box with its (hidden)
// unit box; the colour button with its hidden edit; bold and italic. It
// applies the role's limits and refuses to clear a value that a linked
// sheet supplies.
#pragma once

#include <vector>

#include "dialogs/pageprops/page_props_page.h"
#include "platform/dlg/afx_controls.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/color_button.h"
#include "shell/controls/edits/style_page_combo.h"

struct RoleSettings;

// The size box's list and the unit its numbers are in, by the role.
struct PagePropsSizeChoice {
  const std::vector<CString>* sizes;
  CString unit;  // a unit menu name, or "font" for the font-tag sizes
  bool percent;  // the list shows "%" after each size
};
PagePropsSizeChoice ChoosePagePropsSizes(const RoleSettings* role);

// A whole-number percentage typed for a size in ems, written in ems with
// two decimals (150 is "1.50"); false when the text is no plain number.
bool PercentToEmsTwoDecimals(const CString& text, CString& ems);
// The same with the fraction's trailing zeros dropped (150 is "1.5", 100
// is "1", 5 is "0.05"); a trailing "%" is allowed.
bool PercentToEmsShort(const CString& text, CString& ems);
// A size in em shown as its percentage (1.5em is "150"); false for others.
bool EmsToPercent(const CString& size, CString& percent);

class PagePropsFontHandlerBase : public PagePropsPage {
 public:
  static constexpr int kColorEdit = 11200;
  static constexpr int kColorButton = 10347;
  static constexpr int kFamily = 11206;
  static constexpr int kBold = 10927;
  static constexpr int kItalic = 10928;
  // The bold and italic pictures, normal and pressed.
  static constexpr int kBoldImage = 6060;
  static constexpr int kBoldPressedImage = 6170;
  static constexpr int kItalicImage = 6062;
  static constexpr int kItalicPressedImage = 6171;
  static constexpr int kSize = 1034;
  static constexpr int kSizeUnit = 1035;
  static constexpr UINT kEditFontListText = 4033;

  PagePropsFontHandlerBase(UINT templateId, CListSheetDialog* sheet, int mode, PagePropsValues* current,
                           PagePropsValues* original, CorvelDoc* document, const CString& defaultLabel,
                           bool hasSizeAndColor);

  BOOL InitPage() override;
  virtual PagePropsFontSpec& GetFontSpec() = 0;
  virtual const PagePropsFontSpec& GetOriginalFontSpec() = 0;

  // True when the change was refused: the new text (empty, or the default
  // label) would clear a value that a linked sheet defines for one of the
  // spec's selectors; the user is told and the control shows the value
  // again.
  bool ConfirmClear(CWnd* control, const CString& newText, const CString& currentValue, const char16_t* property,
                    const CString& pseudoClass, const char16_t* messageKey = nullptr);
  bool ConfirmClear(CWnd* control, const CString& newText, const CString& currentValue,
                    const std::vector<CString>& selectors, const char16_t* property, const CString& pseudoClass,
                    const char16_t* messageKey);
  // The edit's text as a colour into the button and value; with strict a
  // text that is no colour is refused (the user told, the old value back).
  void CommitColorField(CWnd* edit, CColorButton& button, CString& value, bool strict);
  // A colour button was clicked: its colour, unless clearing is refused,
  // goes into the value and the edit.
  void TakeButtonColor(CWnd* edit, CColorButton& button, CString& value, const std::vector<CString>& selectors,
                       const CString& pseudoClass);

  const CString& SizeUnit() const { return sizeChoice_.unit; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Size fields of this page and of headings: filled with the role's
  // list, the text kept; the unit box filled with the page's unit and
  // hidden.
  void FillSizeBox(CComboBox& sizeBox, CComboBox& unitBox, const CString& text);
  // A size typed by the user as it is stored: numbers in the page's unit.
  CString ComposeSize(const CString& text, CComboBox& unitBox) const;
  // Whether the role (or a locked head) forbids changing the groups.
  bool ColorsLocked() const;
  bool DecorationsLocked() const;
  bool FontsLocked() const;
  bool AllLocked() const;

  void OnFamilyChosen();
  void OnFamilyLeft();
  void OnColorClicked();
  void OnColorLeft();
  void OnSizeChanged();
  void OnSizeLeft();

  DECLARE_MESSAGE_MAP()

  CString defaultLabel_;
  bool hasSizeAndColor_;
  CEdit colorEdit_;
  CColorButton colorButton_;
  CComboBox family_;
  CButtonBitmapMasked bold_;
  CButtonBitmapMasked italic_;
  CStylePageCombo size_;
  CStylePageCombo sizeUnit_;
  int defaultIndex_ = -1;
  int editorIndex_ = -1;
  bool choosing_ = false;
  bool bound_ = false;
  PagePropsSizeChoice sizeChoice_;

 private:
  void BindControls();
  // Bold and italic show their pictures and stay down while set.
  void ShowStyleButtonPictures();
  void FillFamilyBox();
  // The font settings' family as the box shows it.
  CString ShownFamily();
};
