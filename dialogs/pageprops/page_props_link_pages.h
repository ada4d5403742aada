// The sheet's third and fourth pages, in CSS mode only: the look of links
// (their font, the colours of the four link states and the underline
// style) and of headings (their font, and each heading's size and colour).
#pragma once

#include "dialogs/pageprops/page_props_font_page.h"

// The link colour itself uses the base's colour field, so this class adds the three other states
// and the underline list.
class PagePropsLinks : public PagePropsFontHandlerBase {
 public:
  static constexpr UINT kTemplate = 29086;
  // These ids are not consecutive; a new state needs a row in StatePairs and its own message map
  // entries.
  static constexpr int kVisitedButton = 10060;
  static constexpr int kVisitedEdit = 11219;
  static constexpr int kHoverButton = 11214;
  static constexpr int kHoverEdit = 11215;
  static constexpr int kActiveButton = 11220;
  static constexpr int kActiveEdit = 11221;
  static constexpr int kUnderline = 1036;

  PagePropsLinks(CListSheetDialog* sheet, int mode, PagePropsValues* current, PagePropsValues* original,
                 CorvelDoc* document);

  BOOL InitPage() override;
  // Refers to the live record, so what the base stores goes straight into current_.
  PagePropsFontSpec& GetFontSpec() override { return current_->linkFont; }
  const PagePropsFontSpec& GetOriginalFontSpec() override { return original_->linkFont; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnStateColorClicked(UINT id);
  void OnStateColorLeft(UINT id);

  DECLARE_MESSAGE_MAP()

 private:
  // Ties one state's controls to its value. The pointer aims into current_ and owns nothing; the
  // pseudo-class is written without its colon.
  struct StatePair {
    int button;
    int edit;
    CString* value;
    const char16_t* pseudoClass;
  };
  std::vector<StatePair> StatePairs();
  CColorButton* ButtonOf(int id);

  // In the order of StatePairs.
  CColorButton stateButtons_[3];
  CComboBox underline_;
  bool linksBound_ = false;
};

// Passes false for the base's size and colour, since each heading has its own.
class PagePropsHeadings : public PagePropsFontHandlerBase {
 public:
  static constexpr UINT kTemplate = 29087;
  // First of six consecutive ids, as are the three below: 11222 to 11227 are the buttons, and
  // 11228 starts the edits. Handlers subtract the first id to get the index.
  static constexpr int kFirstColorButton = 11222;
  static constexpr int kFirstColorEdit = 11228;
  static constexpr int kFirstSize = 11234;
  static constexpr int kFirstSizeUnit = 11240;

  PagePropsHeadings(CListSheetDialog* sheet, int mode, PagePropsValues* current, PagePropsValues* original,
                    CorvelDoc* document);

  BOOL InitPage() override;
  PagePropsFontSpec& GetFontSpec() override { return current_->headingFont; }
  const PagePropsFontSpec& GetOriginalFontSpec() override { return original_->headingFont; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnHeadingColorClicked(UINT id);
  void OnHeadingColorLeft(UINT id);
  void OnHeadingSizeChanged(UINT id);
  void OnHeadingSizeLeft(UINT id);

  DECLARE_MESSAGE_MAP()

 private:
  // Index 0 is h1 and index 5 is h6, as in PagePropsValues::headings.
  CColorButton colorButtons_[6];
  CStylePageCombo sizes_[6];
  CStylePageCombo units_[6];
  // Set in InitPage; until then DoDataExchange leaves the heading fields alone.
  bool headingsBound_ = false;
};
