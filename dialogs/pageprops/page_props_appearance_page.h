// The sheet's second page: the body text font (CSS mode), the background
// image and colour, the page margins and, in attribute mode, the text and
// link colours.
#pragma once

#include "dialogs/pageprops/page_props_font_page.h"

class PagePropsAppearance : public PagePropsFontHandlerBase {
 public:
  static constexpr UINT kAttributesTemplate = 29084;
  static constexpr UINT kCSSTemplate = 29085;
  static constexpr int kImage = 11202;
  static constexpr int kBrowse = 10050;
  static constexpr int kBackgroundButton = 10348;
  static constexpr int kBackgroundEdit = 11201;
  static constexpr int kLeftMargin = 10534;
  static constexpr int kTopMargin = 10535;
  static constexpr int kRightMargin = 11204;
  static constexpr int kBottomMargin = 11205;
  static constexpr int kMarginWidth = 10536;
  static constexpr int kMarginHeight = 10537;
  static constexpr int kFirstMarginUnit = 1036;  // left, top, right, bottom
  static constexpr int kTextButton = 11217;
  static constexpr int kTextEdit = 11218;
  static constexpr int kLinkButton = 10532;
  static constexpr int kLinkEdit = 10528;
  static constexpr int kVisitedButton = 10531;
  static constexpr int kVisitedEdit = 10527;
  static constexpr int kActiveButton = 10533;
  static constexpr int kActiveEdit = 10529;
  static constexpr UINT kOnComputer = 10002;
  static constexpr UINT kOnWebsite = 10001;
  static constexpr UINT kMarginQuestionText = 11236;

  PagePropsAppearance(CListSheetDialog* sheet, int mode, PagePropsValues* current, PagePropsValues* original,
                      CorvelDoc* document);

  BOOL InitPage() override;
  PagePropsFontSpec& GetFontSpec() override { return current_->bodyFont; }
  const PagePropsFontSpec& GetOriginalFontSpec() override { return original_->bodyFont; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnBrowse();
  void OnImageChanged();
  void OnColorButton(UINT id);
  void OnColorEditLeft(UINT id);
  void OnMarginTyped(UINT id);
  void OnMarginLeft(UINT id);
  void OnMarginUnitChosen(UINT id);

  DECLARE_MESSAGE_MAP()

 private:
  // A colour pair of the page: its button, its edit and the value.
  struct ColorPair {
    int button;
    int edit;
    CString* value;
    const char16_t* pseudoClass;  // of "body" in CSS mode; null: stored directly
  };
  struct MarginField {
    int edit;
    int unit;  // 0: none
    CString* value;
    const char16_t* property;
  };
  std::vector<ColorPair> ColorPairs();
  std::vector<MarginField> MarginFields();
  CColorButton* ButtonOf(int id);
  // CSS mode: normalised, clearing guarded, then stored in the page's unit.
  void CommitMargin(const MarginField& field);

  CColorButton buttons_[5];
  CStylePageCombo units_[4];
  bool appearanceBound_ = false;
  bool updatingImage_ = false;
};
