/*
 * Asks a question or gives a notice whose answer can be kept and given again without a window. The
 * constructor reads the stored choice, and DoModal either returns it at once or shows the dialog
 * and then decides whether to store the new answer. While the dialog is up, the check box drives
 * doNotShowAgain_, which DoModal reads once the window has closed. Icon and picture are fetched at
 * initialisation, held by the object and given back in the destructor.
 */
#include "shell/dialogs/optional/optional_dialog.h"

#include "foundation/drawing/dc32.h"
#include "images/store/stored_url_object.h"
#include "images/store/url_object_store.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/ddx.h"
#include "platform/dlg/resource_icon.h"
#include "platform/gdi/icons.h"
#include "platform/reg/profile.h"
#include "platform/win/paint/window_paint.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/dialogs/base/dialog_geometry.h"
#include "shell/dialogs/base/run_modes.h"

namespace {

CString NumberedText(UINT id) {
  CString text;
  if (id != 0) text.LoadString(id);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CorvelOptionalDialog, CorvelDialog)
ON_COMMAND(kDoNotShowAgainId, OnDoNotShowAgain)
ON_WM_PAINT()
END_MESSAGE_MAP()

CorvelOptionalDialog::CorvelOptionalDialog(const CString& valueName, const CString& message, const CString& okText,
                                           const CString& cancelText, UINT templateId, CWnd* parent,
                                           BOOL rememberAnswer, BOOL registryEnabled, int iconId, int pictureId)
    : CorvelDialog(templateId, ActiveWindowOr(parent)),
      valueName_(valueName),
      okText_(okText),
      cancelText_(cancelText),
      rememberAnswer_(rememberAnswer),
      registryEnabled_(registryEnabled),
      message_(message),
      iconId_(iconId),
      pictureId_(pictureId) {
  LoadChoice();
}

CorvelOptionalDialog::CorvelOptionalDialog(const CString& valueName, const CString& message, UINT okTextId,
                                           UINT cancelTextId, UINT templateId, CWnd* parent, BOOL rememberAnswer,
                                           BOOL registryEnabled, int iconId, int pictureId)
    : CorvelOptionalDialog(valueName, message, NumberedText(okTextId), NumberedText(cancelTextId), templateId, parent,
                           rememberAnswer, registryEnabled, iconId, pictureId) {}

CorvelOptionalDialog::~CorvelOptionalDialog() {
  if (pictureObject_) pictureObject_->Release();
  if (icon_) ::DestroyIcon(icon_);
}

void CorvelOptionalDialog::LoadChoice() {
  // With doNotShowAgain_ off, only an automated test run can make DoModal skip the window, and
  // then it answers OK.
  if (!registryEnabled_) {
    doNotShowAgain_ = FALSE;
    rememberedAnswer_ = TRUE;
    return;
  }
  const pl::Profile& profile = pl::AppProfile();
  // A missing mark reads as FALSE, and any text other than TRUE, in whatever case, keeps the
  // dialog showing.
  doNotShowAgain_ = profile.GetProfileString(kOptionalDialogsGroup, valueName_, u"FALSE").CompareNoCase(u"TRUE") == 0;
  rememberedAnswer_ = profile.GetProfileBool(kOptionalDialogsGroup, valueName_ + u"_Value", true);
}

bool CorvelOptionalDialog::AnswersUnseen() const { return doNotShowAgain_ || IsAutomatedTestRun(); }

void CorvelOptionalDialog::StoreChoice(bool answer) const {
  const pl::Profile& profile = pl::AppProfile();
  profile.WriteProfileString(kOptionalDialogsGroup, valueName_, u"TRUE");
  profile.WriteProfileBool(kOptionalDialogsGroup, valueName_ + u"_Value", answer);
}

INT_PTR CorvelOptionalDialog::DoModal() {
  if (AnswersUnseen()) return rememberedAnswer_ ? IDOK : IDCANCEL;
  const INT_PTR result = CorvelDialog::DoModal();
  // A Cancel is stored only with rememberAnswer_: ticked and cancelled without it, nothing is
  // written and the dialog comes back next time.
  if (registryEnabled_ && (rememberAnswer_ || result == IDOK) && doNotShowAgain_) {
    // OK is stored too: a Cancel remembered earlier must not outlive it.
    StoreChoice(result == IDOK);
  }
  return result;
}

void CorvelOptionalDialog::DoDataExchange(CDataExchange* exchange) {
  CorvelDialog::DoDataExchange(exchange);
  DDX_Check(exchange, kDoNotShowAgainId, doNotShowAgain_);
  DDX_TextUnicode(exchange, kOptionalMessageId, message_);
  DDX_Control(exchange, kOptionalPictureId, picture_);
}

BOOL CorvelOptionalDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  if (!okText_.IsEmpty()) SetDlgItemText(IDOK, okText_);
  if (!cancelText_.IsEmpty()) {
    SetDlgItemText(IDCANCEL, cancelText_);
    if (HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL)) ::ShowWindow(cancel, SW_SHOW);
  }
  // The texts are the caller's: the template's buttons may be too narrow.
  dialog_geometry::FitButtonRow(m_hWnd, {IDOK, IDCANCEL});
  ShowPicture();
  return TRUE;
}

void CorvelOptionalDialog::ShowPicture() {
  if (!picture_.m_hWnd) return;
  // An icon id wins over a picture id, even when the icon fails to load.
  if (iconId_ != -1) {
    icon_ = LoadResourceIcon(static_cast<UINT>(iconId_));
    if (!icon_) return;
    picture_.ModifyStyle(SS_TYPEMASK, SS_ICON);
    picture_.SetIcon(icon_);
    return;
  }
  if (pictureId_ == -1) return;
  // The control stays only as a placeholder: hidden, it still gives OnPaint the rectangle to
  // centre the picture in.
  picture_.ShowWindow(SW_HIDE);
  if (CorvelURLObjectStore* store = GetURLObjectStore()) {
    pictureObject_ = store->GetResourceImage(pictureId_, RGB(255, 255, 255));
  }
}

// Keeps the member in step with each click, so DoModal finds the tick even if the dialog closes
// without a data exchange.
void CorvelOptionalDialog::OnDoNotShowAgain() { doNotShowAgain_ = !doNotShowAgain_; }

void CorvelOptionalDialog::OnPaint() {
  PAINTSTRUCT paint;
  HDC target = ::BeginPaint(m_hWnd, &paint);
  if (target && pictureObject_ && picture_.m_hWnd) {
    RECT place{};
    picture_.GetWindowRect(&place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    SIZE size{};
    pictureObject_->GetSize(&size);
    if (size.cx > 0 && size.cy > 0) {
      // A control 100 wide at 10 and a picture 60 wide give 10 + 40 / 2 = 30; a picture larger
      // than the control overhangs it on both sides.
      const int left = place.left + ((place.right - place.left) - size.cx) / 2;
      const int top = place.top + ((place.bottom - place.top) - size.cy) / 2;
      CDC32 dc;
      dc.Attach(target);
      pictureObject_->Draw(&dc, RECT{left, top, left + size.cx, top + size.cy}, RECT{0, 0, size.cx, size.cy}, FALSE);
      // The handle belongs to the BeginPaint and EndPaint pair, so it is taken back before dc goes
      // out of scope.
      dc.Detach();
    }
  }
  ::EndPaint(m_hWnd, &paint);
}
