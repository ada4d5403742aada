// What every page of the page properties sheet shares: the sheet that owns
// it, the mode the sheet runs in, the record the pages edit and the record
// as first read, and the page's template number, by which the sheet selects
// it and finds its help.
#pragma once

#include "dialogs/pageprops/page_props_values.h"
#include "shell/dialogs/sheets/list_page.h"

class CListSheetDialog;
class CorvelDoc;

// Whether the page's HEAD holds an editable region of its template (a page
// that is no template instance holds none).
bool PageHeadHasEditableRegion(CorvelDoc& document);

class PagePropsPage : public CListPage {
 public:
  PagePropsPage(UINT templateId, CListSheetDialog* sheet, int mode, PagePropsValues* current, PagePropsValues* original,
                CorvelDoc* document)
      : CListPage(templateId),
        sheet_(sheet),
        mode_(mode),
        current_(current),
        original_(original),
        document_(document),
        templateId_(static_cast<int>(templateId)) {}

  int GetPageId() override { return templateId_; }

 protected:
  CListSheetDialog* sheet_;
  int mode_;
  PagePropsValues* current_;
  PagePropsValues* original_;
  CorvelDoc* document_;
  int templateId_;
};
