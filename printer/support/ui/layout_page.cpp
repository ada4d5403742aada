/*
 * Runs the Layout page: it shows the sheet's working block in the controls and writes them back
 * when the sheet is applied. The state arrives with WM_INITDIALOG, is kept in the dialog's user
 * data, and is fetched from there for each later message. Edits only mark the page as changed; the
 * block itself changes on PSN_APPLY, through ApplyLayoutValues, which can refuse. Custom sides
 * live in the edits as text, and state.unitShown records the unit in which that text is to be
 * read.
 */
#include "printer/support/ui/layout_page.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/print/winspool.h"
#include "platform/win/windows/window_state.h"
#include "printer/support/devmode/paper_table.h"
#include "printer/support/ui/custom_size_text.h"
#include "printer/support/ui/layout_sheet.h"
#include "printer/support/ui/page_host.h"
#include "printer/support/ui/paper_names.h"
#include "printer/support/ui/ui_resources.h"

namespace {

constexpr DWORD kThemeTextureFlags = 6;
constexpr UINT kInchText = 165, kMillimetreText = 166;
// Counts the terminator when an edit is read, so at most 63 characters come back.
constexpr int kEditTextLimit = 64;
constexpr int kMessageLimit = 1024;

// Null until WM_INITDIALOG has stored the pointer, so callers have to check it.
LayoutSheetState* StateOf(HWND page) { return reinterpret_cast<LayoutSheetState*>(GetWindowLongPtrW(page, DWLP_USER)); }

void TellChanged(HWND page) { PropSheet_Changed(GetParent(page), page); }

std::u16string TextOf(HWND page, int id) {
  std::vector<char16_t> text(kEditTextLimit, u'\0');
  const UINT length = GetDlgItemTextW(page, id, text.data(), kEditTextLimit);
  // Built from the returned length, so the unused rest of the buffer stays out of the string.
  return std::u16string(text.data(), length);
}

// The list answers -1 when nothing is selected, and callers depend on that.
int Selection(HWND page, int id) { return static_cast<int>(SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0)); }

// The paper list and the custom controls exclude each other, so only the set that belongs to the
// chosen button can be edited.
void EnableSizeControls(HWND page, bool standard) {
  EnableWindow(GetDlgItem(page, kPaperList), standard);
  for (int id : {kCustomWidthEdit, kCustomHeightEdit, kUnitList}) EnableWindow(GetDlgItem(page, id), !standard);
}

// Takes thousandths of a millimetre and shows them rounded: 101600 becomes "4" in inches or
// "101.6" in millimetres.
void ShowCustomSize(HWND page, std::uint32_t width, std::uint32_t height, int unit) {
  const bool millimetres = unit == kLayoutMillimetres;
  SetDlgItemTextW(page, kCustomWidthEdit, FormatSide(RoundedSide(width, millimetres)).c_str());
  SetDlgItemTextW(page, kCustomHeightEdit, FormatSide(RoundedSide(height, millimetres)).c_str());
}

int StandardIndexOf(std::uint32_t paperId) {
  for (int index = 0; index < kStandardPaperCount; ++index)
    if (static_cast<std::uint32_t>(GetStandardPaper(index, nullptr, nullptr)) == paperId) return index;
  // No standard paper has this id; the page takes that as a custom size.
  return -1;
}

void InitLayoutPage(HWND page, LayoutSheetState& state) {
  EnableDialogThemeTexture(page, kThemeTextureFlags);
  for (int index = 0; index < kStandardPaperCount; ++index) {
    const char16_t* name = GetPaperName(GetStandardPaper(index, nullptr, nullptr));
    // Stopping, rather than skipping one entry, keeps list positions equal to table indexes, which
    // applying the page relies on.
    if (!name) break;
    SendDlgItemMessageW(page, kPaperList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  // The order of adding gives inches position 0 and millimetres 1, matching kLayoutInches and
  // kLayoutMillimetres.
  for (UINT id : {kInchText, kMillimetreText}) {
    const std::u16string unit = LoadUiString(id, kEditTextLimit);
    SendDlgItemMessageW(page, kUnitList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit.c_str()));
  }
  const PrivateDevMode& working = state.working.extra;
  // Any unit other than 0 counts as millimetres.
  state.unitShown = working.customUnit != 0 ? kLayoutMillimetres : kLayoutInches;
  SendDlgItemMessageW(page, kUnitList, CB_SETCURSEL, static_cast<WPARAM>(state.unitShown), 0);
  ShowCustomSize(page, working.customWidth, working.customHeight, state.unitShown);

  const int standard = StandardIndexOf(working.paperId);
  // An index of -1 clears the selection, so a custom size shows no paper name.
  SendDlgItemMessageW(page, kPaperList, CB_SETCURSEL, static_cast<WPARAM>(standard), 0);
  EnableSizeControls(page, standard >= 0);
  CheckRadioButton(page, kStandardButton, kCustomButton, standard >= 0 ? kStandardButton : kCustomButton);
  // Orientation is not read from a field but from the page's sides; a square page counts as
  // portrait.
  CheckRadioButton(page, kPortraitButton, kLandscapeButton,
                   working.pageHeight < working.pageWidth ? kLandscapeButton : kPortraitButton);
  if (IsHostProcessExplorer()) TellChanged(page);
}

// Rewrites the edits in the newly chosen unit. The old text has to be read in the old unit first,
// so unitShown changes last: "4" inches is read as 101600 and shown as "101.6". Text that does not
// parse reads as 0 and is shown as "0".
void SwitchUnit(HWND page, LayoutSheetState& state) {
  const int unit = Selection(page, kUnitList);
  // Choosing the same unit again would only round the typed text, so nothing is done.
  if (unit < 0 || unit == state.unitShown) return;
  std::uint32_t width = 0, height = 0;
  ReadCustomSizeFields(TextOf(page, kCustomWidthEdit), TextOf(page, kCustomHeightEdit), state.unitShown, width, height);
  ShowCustomSize(page, width, height, unit);
  state.unitShown = unit;
}

void OnLayoutCommand(HWND page, LayoutSheetState& state, int id, WORD code) {
  if (code == EN_CHANGE) {
    TellChanged(page);
  } else if (code == CBN_SELCHANGE) {
    // Converted before the change is reported, so the edits already agree with the list.
    if (id == kUnitList) SwitchUnit(page, state);
    TellChanged(page);
  } else if (code == BN_CLICKED) {
    // The ids are tested because other buttons send the same code, and the orientation buttons
    // must leave the size controls alone.
    if (id == kStandardButton || id == kCustomButton) EnableSizeControls(page, id == kStandardButton);
    if (id == kPortraitButton || id == kLandscapeButton || id == kStandardButton || id == kCustomButton)
      TellChanged(page);
  }
}

// Applies the page to the working block, asking and refusing as the rules
// say; false keeps the sheet open on the page.
bool ApplyLayoutPage(HWND page, LayoutSheetState& state) {
  LayoutPageValues values;
  values.portrait = IsDlgButtonChecked(page, kPortraitButton) == BST_CHECKED;
  values.standard = IsDlgButtonChecked(page, kStandardButton) == BST_CHECKED;
  values.paperIndex = Selection(page, kPaperList);
  // With no unit selected, -1 becomes 0, which is inches.
  values.unit = std::max(0, Selection(page, kUnitList));
  values.widthText = TextOf(page, kCustomWidthEdit);
  values.heightText = TextOf(page, kCustomHeightEdit);
  // The rules know only string ids and these two callbacks, so the message boxes and their owner
  // window stay here.
  const LayoutPrompts prompts{[page](unsigned text, unsigned title) {
                                MessageBoxW(page, LoadUiString(text, kMessageLimit).c_str(),
                                            LoadUiString(title, kMessageLimit).c_str(), MB_OK | MB_ICONWARNING);
                              },
                              [page](unsigned text, unsigned title) {
                                return MessageBoxW(page, LoadUiString(text, kMessageLimit).c_str(),
                                                   LoadUiString(title, kMessageLimit).c_str(),
                                                   MB_YESNO | MB_ICONWARNING) == IDYES;
                              }};
  // Leaves before the result is set or the printer updated, so a refused page has no outside
  // effect.
  if (!ApplyLayoutValues(values, ReadMinimumPageSize(), state.working.extra, prompts)) return false;
  // The host's callback may be missing; when present, it is told that this page ended with OK.
  if (state.sheetFunction)
    state.sheetFunction(state.sheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(state.page), CPSUI_OK);
  // Level 7 with DSPRINT_UPDATE asks for the printer's published directory entry to be refreshed.
  // The outcome is not checked, and the page counts as applied either way.
  PRINTER_INFO_7W published{nullptr, DSPRINT_UPDATE};
  SetPrinterW(state.printer, 7, reinterpret_cast<BYTE*>(&published), 0);
  return true;
}

INT_PTR OnLayoutNotify(HWND page, LayoutSheetState& state, const NMHDR& header) {
  // The PSN codes are negative while the header's field is unsigned, so the cast is needed for the
  // cases to match.
  switch (static_cast<int>(header.code)) {
    case PSN_SETACTIVE:
      if (IsHostProcessExplorer()) TellChanged(page);
      // A dialog procedure's return value only says that the message was handled; the answer to
      // the sheet goes through DWLP_MSGRESULT.
      SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
      return TRUE;
    case PSN_APPLY:
      // On refusal the sheet stays open on this page, so the user can correct the values.
      SetWindowLongPtrW(page, DWLP_MSGRESULT,
                        ApplyLayoutPage(page, state) ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK LayoutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    auto* state = sheetPage ? reinterpret_cast<LayoutSheetState*>(sheetPage->lParam) : nullptr;
    // Without a state the page still opens, but the user data stays empty and later messages are
    // left to the default handling.
    if (!state) return TRUE;
    // Stored before the controls are filled, because filling them can send notifications back to
    // this procedure, which needs the state.
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    InitLayoutPage(page, *state);
    return TRUE;
  }
  LayoutSheetState* state = StateOf(page);
  // Messages can arrive before WM_INITDIALOG, when there is no state to work on yet.
  if (!state) return FALSE;
  switch (message) {
    case WM_COMMAND: OnLayoutCommand(page, *state, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY: return OnLayoutNotify(page, *state, *reinterpret_cast<const NMHDR*>(lParam));
    default: return FALSE;
  }
}
