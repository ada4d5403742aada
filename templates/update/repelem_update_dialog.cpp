#include "templates/update/repelem_update_dialog.h"

#include "foundation/strings/string_tables.h"
#include "platform/commctrl/common_controls.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/ddx.h"

namespace {

// Title and prompt by what was saved: both, library items only, templates
// only (neither reads as library items).
struct RepelemQuestionTexts {
  int title;
  int prompt;
};
constexpr RepelemQuestionTexts kRepelemBothSaved{10484, 10483};
constexpr RepelemQuestionTexts kRepelemLibrarySaved{10486, 10485};
constexpr RepelemQuestionTexts kRepelemTemplateSaved{10493, 10492};

}  // namespace

RepelemUpdateDialog::RepelemUpdateDialog(const std::vector<CString>& paths, bool librarySaved, bool templateSaved)
    : CorvelDialog(kTemplate, ActiveWindowOr(nullptr)),
      paths_(paths),
      librarySaved_(librarySaved),
      templateSaved_(templateSaved) {
  // The page list is a list-view control of the template.
  InitCommonControls();
}

void RepelemUpdateDialog::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kPages, pages_);
}

BOOL RepelemUpdateDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  for (int column = 0; column < 3; ++column) pages_.DeleteColumn(0);
  RECT box{};
  pages_.GetClientRect(&box);
  pages_.InsertColumn(0, u"", LVCFMT_LEFT, box.right - box.left - 6);
  for (size_t row = 0; row < paths_.size(); ++row) pages_.InsertItem(static_cast<int>(row), paths_[row].GetString());
  const RepelemQuestionTexts texts = librarySaved_ && templateSaved_ ? kRepelemBothSaved
                                     : templateSaved_                ? kRepelemTemplateSaved
                                                                     : kRepelemLibrarySaved;
  SetWindowText(LookupNumberedString(texts.title));
  SetDlgItemText(kPrompt, LookupNumberedString(texts.prompt));
  return TRUE;
}
