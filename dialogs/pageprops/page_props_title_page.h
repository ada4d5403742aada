// The first page of the page properties sheet: the page's title and
// encoding with its Unicode options. Its apply step validates the title
// and writes the whole sheet back.
#pragma once

#include "dialogs/pageprops/page_props_page.h"
#include "foundation/desktop/normalization_controls.h"

// False, after telling the user, when the title is empty once the spaces
// at both ends are cut.
bool ValidatePageTitle(const CString& title);

class PagePropsTitleEncoding : public PagePropsPage {
 public:
  static constexpr UINT kTemplate = 29088;
  static constexpr int kTitle = 10029;
  static constexpr int kEncoding = 10269;
  static constexpr int kReload = 10053;

  PagePropsTitleEncoding(CListSheetDialog* sheet, int mode, PagePropsValues* current, PagePropsValues* original,
                         CorvelDoc* document)
      : PagePropsPage(kTemplate, sheet, mode, current, original, document) {}

  BOOL InitPage() override;
  void OnApply() override;
  // The encoding box and the Unicode options shown again for the record's
  // code page (after a refused conversion).
  void ShowCodePage();
  // The page's Unicode choices into the document.
  void SaveUnicodeOptions();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnTitleChanged();
  void OnEncodingChanged();
  void OnReload();

  DECLARE_MESSAGE_MAP()

 private:
  CComboBox encodings_;
  NormalizationControls unicode_;
  bool bound_ = false;
};
