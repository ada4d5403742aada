// The fix-up offered after a page window opens: the unconverted active
// content of its pages is counted, the user is asked once (FixActiveContentDlg)
// and OK converts it, one recorded edit per page; content in a locked
// region of a page made from a template is reported instead.
#pragma once

#include <vector>

#include "extensions-ui/active-content/active_content_groups.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CorvelDoc;
class CorvelFrame;
struct PendingDocumentEdit;

class FixActiveContentDlg : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 974;
  static constexpr int kTextId = 11261;
  static constexpr int kHelpId = 9;
  static constexpr int kPreferencesId = 10574;
  static constexpr int kPreferencesPage = 571;

  // A null parent: the active window.
  explicit FixActiveContentDlg(CWnd* parent);

  BOOL OnInitDialog() override;

 protected:
  void OnHelp();
  void OnPreferences();
  DECLARE_MESSAGE_MAP()
};

struct UnconvertedActiveContent {
  CorvelDoc* document = nullptr;
  std::vector<ActiveContentRunKey> elements;
  bool locked = false;
};

// The page's active content that has a converter and is not converted yet;
// what lies in a locked region is left out and sets the locked flag.
UnconvertedActiveContent FindUnconvertedActiveContent(CorvelDoc* document);
// Converts each element that still exists; true when the page changed.
bool ConvertActiveContentList(CorvelDoc* document, const std::vector<ActiveContentRunKey>& elements, int options,
                              PendingDocumentEdit& edit);
// Runs over the pages of the frame's editing views.
void FixUpActiveContentInOpenDocuments(CorvelFrame* frame);
// A page window just opened: the converters are read, and with the feature
// on and "Check Active Content on Open" set its pages get the fix-up.
void CheckActiveContentOfOpenedFrame(CorvelFrame* frame);
// Runs over the given pages; the dialog answer comes from ask (IDOK
// converts).
void FixUpActiveContentInDocuments(const std::vector<CorvelDoc*>& documents, INT_PTR (*ask)());
