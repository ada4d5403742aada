/*
 * Lists the frames that cover some area, decides for each whether it may be confirmed, and
 * preselects the largest editable one. OnInitDialog has CheckFrame record a frame's rights, then
 * calls ChooseRow; that call and the user's own selections both end in ApplySelection, which sets
 * the chosen address, the outline, the status line and the OK button together. Rows and list
 * positions part once a frame is skipped, so rowPositions_ translates a row before editable_,
 * status_ or the frame list is read.
 */
#include "workflow/dialogs/frame_picker_dialog.h"

#include <algorithm>
#include <utility>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/strings/string_tables.h"
#include "media/browser/frame_content.h"
#include "media/browser/tl_browser.h"
#include "platform/base/strings/utf.h"
#include "platform/commctrl/common_controls.h"
#include "platform/commctrl/list_view.h"
#include "platform/gdi/sys_colors.h"
#include "platform/net/verir/uri.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_state.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kFramePickerHelpTopic = 145122;
constexpr char16_t kFrameChosenColour[] = u"red";
constexpr char16_t kFrameOtherColour[] = u"gray";
// The site manager's code for a lock check that must count as refused.
constexpr int kFrameLockRefusedCode = 4;

bool IsFileAddress(const CString& address) { return QVVerIR::URI(pl::ToUtf8(address.View())).IsOfType("file"); }

}  // namespace

BEGIN_MESSAGE_MAP(FramePickerDialog, CorvelDialog)
ON_NOTIFY(LVN_ITEMCHANGED, FramePickerDialog::kFrameListId, OnSelectionChanged)
ON_NOTIFY(NM_CUSTOMDRAW, FramePickerDialog::kFrameListId, OnCustomDraw)
ON_MESSAGE(kHyperlinkClickedMessage, OnStatusLink)
ON_COMMAND(FramePickerDialog::kHelpButton, OnHelp)
END_MESSAGE_MAP()

FramePickerDialog::FramePickerDialog(CWnd* frame, TLBrowser* browser, const CString& title, const CString& description,
                                     CPtrList* frames, FramePickerHost host)
    : CorvelDialog(kTemplate, ActiveWindowOr(frame)),
      browser_(browser),
      title_(title),
      description_(description),
      frames_(frames),
      host_(std::move(host)) {}

// Defined here because the unique_ptr member needs the complete CStaticHyperlink, which the header
// only declares.
FramePickerDialog::~FramePickerDialog() = default;

// The number is the position in the caller's frame list, not the row, and is -1 until a row has
// been applied.
CString FramePickerDialog::GetChosenNumber() const {
  CString number;
  number.Format(u"%d", chosenPosition_);
  return number;
}

bool FramePickerDialog::IsFrameEditable(int position) const {
  return position >= 0 && position < static_cast<int>(editable_.size()) && editable_[position];
}

const CString& FramePickerDialog::FrameStatus(int position) const {
  static const CString none;
  return position >= 0 && position < static_cast<int>(status_.size()) ? status_[position] : none;
}

CString FramePickerDialog::StatusLineText() const {
  CString text;
  if (statusLine_) statusLine_->GetLinkText(text);
  return text;
}

// Works once per placeholder: its rectangle is taken over in client coordinates and the control is
// destroyed, so a second call for the same id finds no item and gets an empty rectangle.
RECT FramePickerDialog::PlaceOf(int id) const {
  RECT rect{0, 0, 0, 0};
  HWND item = ::GetDlgItem(m_hWnd, id);
  if (!item) return rect;
  ::GetWindowRect(item, &rect);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
  ::DestroyWindow(item);
  return rect;
}

BOOL FramePickerDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  CString label;
  SetDlgItemText(kLabel, GetLocalizedString(label, u"framepicker/label"));
  SetTitle(title_);
  SetDlgItemText(kDescription, description_);
  const WPARAM font = static_cast<WPARAM>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));

  statusLine_ = std::make_unique<CStaticHyperlink>(false, false);
  statusLine_->Create(u"", WS_CHILD | WS_VISIBLE, PlaceOf(kStatusPlace), this, kStatusLineId);
  statusLine_->SetNotifyWindow(this);
  statusLine_->SendMessage(WM_SETFONT, font, FALSE);

  const RECT listPlace = PlaceOf(kListPlace);
  frameList_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                        LVS_NOCOLUMNHEADER,
                    listPlace, this, kFrameListId);
  frameList_.SendMessage(WM_SETFONT, font, FALSE);
  frameList_.SetExtendedStyle(frameList_.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  frameList_.InsertColumn(0, u"", LVCFMT_LEFT, listPlace.right - listPlace.left - 4);

  const int count = frames_ ? static_cast<int>(frames_->GetCount()) : 0;
  editable_.assign(count, false);
  status_.assign(count, CString());
  int chosen = -1;
  long largest = 0;
  // A list of fewer than two frames gets no rows at all, which leaves OK disabled.
  for (int position = 0; count >= 2 && position < count; ++position) {
    const FrameContent* frame = FrameContentAt(*frames_, position);
    // A skipped frame keeps its entries in editable_ and status_, as false and empty, so both stay
    // indexed by list position.
    if (frame == nullptr || frame->width * frame->height < 1) continue;
    const int row = static_cast<int>(rowPositions_.size());
    rowPositions_.push_back(position);
    CheckFrame(position, frame->url);
    const CString text = frame->name + u" - " + frame->url;
    frameList_.InsertItem(row, text.GetString());
    frameList_.SetItemData(row, static_cast<DWORD_PTR>(position));
    if (!editable_[position]) continue;
    const long area = frame->width * frame->height;
    // The strict comparison keeps the first of equal areas: 200 by 300 and then 300 by 200 are
    // both 60000, and the first stays chosen.
    if (area > largest) {
      largest = area;
      chosen = row;
    }
  }

  if (browser_) browser_->HighlightFrames(frames_, TRUE);
  // Each control goes to the bottom of the z-order in turn, so the tab order ends with list, Help,
  // OK, Cancel.
  for (const int id : {static_cast<int>(kFrameListId), kHelpButton, static_cast<int>(IDOK), static_cast<int>(IDCANCEL)})
    ::SetWindowPos(::GetDlgItem(m_hWnd, id), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // With no editable frame, chosen is still -1 and row 0 is shown with the reason it is refused.
  ChooseRow(std::max(chosen, 0));
  frameList_.SetFocus();
  // FALSE keeps the focus just given to the list; TRUE would let the dialog manager set it
  // elsewhere.
  return FALSE;
}

void FramePickerDialog::CheckFrame(int position, const CString& address) {
  CZSiteManager& sites = CZSiteManager::GetInstance();
  if (CSiteInfo* site = sites.GetEditableSite(address, false)) {
    editable_[position] = true;
    try {
      CString name, email;
      // A lock held under the site's own e-mail address is the user's and does not count against
      // the frame.
      if (sites.GetLockOwner(address, kLocationLive, name, email) && email != site->m_EmailAddress) {
        const CString owner = email.IsEmpty() || !host_.ownerText ? name : host_.ownerText(email, name);
        FormatLocalizedString(status_[position], u"workspace/error/someone editing", owner);
        editable_[position] = false;
      }
    } catch (const CZSiteManagerException& failure) {
      // A failed check refuses the frame only for this one code; after other site manager failures
      // it stays editable.
      editable_[position] = failure.code != kFrameLockRefusedCode;
    }
  } else {
    GetLocalizedString(status_[position], u"framepicker/not editable status");
    status_[position] += u"  ";
    if (host_.administratorContact) status_[position] += host_.administratorContact();
  }
  if (editable_[position]) return;
  const CSiteInfo* serving = sites.GetSiteForURL(address);
  // This can overturn a refusal from above, even one for a lock: a frame in a temporary site, or a
  // file outside every site, is editable after all. The refusal text stays in status_, but
  // ApplySelection shows the default text for editable frames.
  if ((serving && serving->m_IsTemporary) || (!serving && IsFileAddress(address))) editable_[position] = true;
}

void FramePickerDialog::ChooseRow(int row) {
  if (row < 0 || row >= RowCount()) {
    // No row: nothing to outline and nothing to confirm.
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    return;
  }
  frameList_.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  frameList_.EnsureVisible(row, FALSE);
  // Selecting a row that was not selected already reaches ApplySelection through the list's
  // notification. The direct call covers a row that was selected before, for which no change is
  // reported.
  ApplySelection();
}

void FramePickerDialog::ApplySelection() {
  if (RowCount() == 0) {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    return;
  }
  // GetNextItem answers -1 when nothing is selected, which the clamp turns into row 0.
  const int row = std::clamp(frameList_.GetNextItem(-1, LVNI_SELECTED), 0, RowCount() - 1);
  const int position = rowPositions_[row];
  const FrameContent* frame = FrameContentAt(*frames_, position);
  if (frame == nullptr) return;
  chosenAddress_ = frame->url;
  chosenIdentifier_ = frame->parentURL;
  const bool editable = editable_[position];
  // This must come before chosenPosition_ is updated below, since the browser needs the old
  // position to recolour that frame. A repeated call for the same row leaves the outlines alone.
  if (row != chosenRow_ && browser_)
    browser_->MoveFrameHighlight(frames_, position, chosenPosition_,
                                 CString(editable ? kFrameChosenColour : kFrameOtherColour),
                                 CString(kFrameOtherColour));
  CString status;
  if (editable)
    GetLocalizedString(status, u"framepicker/default status");
  else
    status = status_[position];
  if (statusLine_) statusLine_->SetLinkText(status);
  chosenRow_ = row;
  chosenPosition_ = position;
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), editable ? TRUE : FALSE);
}

void FramePickerDialog::OnSelectionChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  // The list also reports the row that loses the selection and mere focus changes; acting on those
  // would apply a selection that is still changing.
  if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED)) ApplySelection();
}

void FramePickerDialog::OnCustomDraw(NMHDR* header, LRESULT* result) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
  *result = CDRF_DODEFAULT;
  // The list sends the per-row stage only if the first stage is answered with CDRF_NOTIFYITEMDRAW,
  // and only there can a row's text be greyed.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
    *result = CDRF_NOTIFYITEMDRAW;
  } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    const int row = static_cast<int>(draw->nmcd.dwItemSpec);
    if (row >= 0 && row < RowCount() && !editable_[rowPositions_[row]]) draw->clrText = ::GetSysColor(COLOR_GRAYTEXT);
  }
}

LRESULT FramePickerDialog::OnStatusLink(WPARAM, LPARAM target) {
  const CString address(reinterpret_cast<const char16_t*>(target));
  if (host_.openLink) host_.openLink(address);
  return 0;
}

void FramePickerDialog::OnHelp() { ShowDialogHelp(kFramePickerHelpTopic, kHelpContextCommand); }

void FramePickerDialog::RemoveOutlines() {
  if (browser_) browser_->HighlightFrames(frames_, FALSE);
}

void FramePickerDialog::OnOK() {
  if (!chosenAddress_.IsEmpty()) RemoveOutlines();
  CorvelDialog::OnOK();
}

// The chosen address stays readable after Cancel, so the caller has to go by the dialog's result.
void FramePickerDialog::OnCancel() {
  RemoveOutlines();
  CorvelDialog::OnCancel();
}
