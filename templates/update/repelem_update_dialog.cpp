/*
 * Asks whether the listed pages should be updated and returns the answer as the result of the
 * modal loop. Setting up the dialog fills a one-column list from the caller's paths and picks the
 * title and prompt from the two saved flags. Every size change after the list control is attached
 * goes through one layout routine, which reads the controls' current places and derives the new
 * ones from them. The smallest window size is enforced separately, when the window asks for its
 * tracking limits.
 */
#include "templates/update/repelem_update_dialog.h"

#include "foundation/strings/string_tables.h"
#include "platform/commctrl/common_controls.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/ddx.h"
#include "platform/win/paint/move_size.h"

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

constexpr int kListBottomGap = 10;
constexpr int kColumnInset = 6;
constexpr int kButtonGap = 6;

// A control's place in the dialog's client coordinates.
RECT PlaceOf(CWnd& dialog, int id) {
  // Stays all zero when the dialog has no such control, so callers then calculate with an empty
  // rectangle at the origin.
  RECT place{};
  if (CWnd* control = dialog.GetDlgItem(id)) {
    control->GetWindowRect(&place);
    ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  }
  return place;
}

void MoveControl(CWnd& dialog, int id, int left, int top, int width, int height) {
  if (CWnd* control = dialog.GetDlgItem(id)) control->MoveWindow(left, top, width, height);
}

}  // namespace

BEGIN_MESSAGE_MAP(RepelemUpdateDialog, CorvelDialog)
ON_WM_SIZE()
ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
END_MESSAGE_MAP()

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
  // Deleting index 0 each time works because the remaining columns move down by one after each
  // deletion.
  for (int column = 0; column < 3; ++column) pages_.DeleteColumn(0);
  RECT box{};
  pages_.GetClientRect(&box);
  pages_.InsertColumn(0, u"", LVCFMT_LEFT, box.right - box.left - 6);
  for (size_t row = 0; row < paths_.size(); ++row) pages_.InsertItem(static_cast<int>(row), paths_[row].GetString());
  // Only a template-only save takes the template texts; with neither flag set the last branch
  // gives the library texts.
  const RepelemQuestionTexts texts = librarySaved_ && templateSaved_ ? kRepelemBothSaved
                                     : templateSaved_                ? kRepelemTemplateSaved
                                                                     : kRepelemLibrarySaved;
  SetWindowText(LookupNumberedString(texts.title));
  SetDlgItemText(kPrompt, LookupNumberedString(texts.prompt));
  return TRUE;
}

void RepelemUpdateDialog::OnSize(UINT type, int cx, int cy) {
  CorvelDialog::OnSize(type, cx, cy);
  // Size messages can arrive before DDX_Control has attached the list; its null handle keeps
  // Layout from running that early.
  if (pages_.m_hWnd) Layout(cx, cy);
}

LRESULT RepelemUpdateDialog::OnGetMinMaxInfo(WPARAM, LPARAM info) {
  auto* limits = reinterpret_cast<MINMAXINFO*>(info);
  // The limit applies to the whole window, frame and caption included, not to the client area.
  limits->ptMinTrackSize = POINT{kSmallest.cx, kSmallest.cy};
  return 0;
}

void RepelemUpdateDialog::Layout(int width, int height) {
  const RECT prompt = PlaceOf(*this, kPrompt);
  const RECT ok = PlaceOf(*this, IDOK);
  const RECT cancel = PlaceOf(*this, IDCANCEL);
  const RECT spacer = PlaceOf(*this, kSpacer);
  const int margin = prompt.left;
  const int buttonWidth = ok.right - ok.left;
  // Four margins are one left of the list, two between list and buttons, and one at the right
  // edge. With width 640, margin 10 and button width 75, the list is 525 wide and ends at 535, and
  // the buttons run from 555 to 630.
  const int wide = width - 4 * margin - buttonWidth;
  MoveControl(*this, kPrompt, prompt.left, prompt.top, wide, prompt.bottom - prompt.top);
  const int listBottom = height - margin - kListBottomGap;
  MoveControl(*this, kPages, prompt.left, prompt.bottom, wide, listBottom - prompt.bottom);
  pages_.SetColumnWidth(0, wide - kColumnInset);
  const int buttonLeft = width - margin - buttonWidth;
  MoveControl(*this, IDOK, buttonLeft, ok.top, buttonWidth, ok.bottom - ok.top);
  MoveControl(*this, IDCANCEL, buttonLeft, ok.bottom + kButtonGap, cancel.right - cancel.left,
              cancel.bottom - cancel.top);
  // The spacer starts one margin left of the buttons, at 545 in the same example, and keeps equal
  // distances to the top and bottom edges.
  MoveControl(*this, kSpacer, width - 2 * margin - buttonWidth, spacer.top, spacer.right - spacer.left,
              height - 2 * spacer.top);
}
