/*
 * Keeps a tracing image, two coordinate edits and the arrow keys in step while the dialog is open.
 * current_ is the position that keys and edits change, opened_ the one that Cancel returns to.
 * Live moves pass false to SetPosition, and only OnOK passes true. The dialog registers with the
 * application as a message handler to receive the arrow keys, and stays registered until it is
 * destroyed. Without an image the edits still show numbers, but nothing moves.
 */
#include "dialogs/small/tracing_adjust_dialog.h"

#include "engine/view/tracing/tracing_image.h"
#include "engine/view/view/corvel_view.h"
#include "platform/base/strings/tchar_funcs.h"
#include "platform/dlg/ddx.h"
#include "platform/win/input/window_input.h"
#include "shell/app/corvel_app.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kAdjustTracingHelpTopic = 0x20291;

// The step an arrow key moves by along each axis, or none for other keys.
bool TracingArrowStep(WPARAM key, int step, POINT& delta) {
  switch (key) {
    case VK_LEFT: delta = {-step, 0}; return true;
    case VK_RIGHT: delta = {step, 0}; return true;
    // Screen coordinates grow downwards, so up is the negative direction.
    case VK_UP: delta = {0, -step}; return true;
    case VK_DOWN: delta = {0, step}; return true;
    default: return false;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(AdjustDialog, CorvelDialog)
ON_CONTROL(EN_KILLFOCUS, AdjustDialog::kX, OnLeaveX)
ON_CONTROL(EN_KILLFOCUS, AdjustDialog::kY, OnLeaveY)
ON_COMMAND(AdjustDialog::kHelp, OnHelpButton)
END_MESSAGE_MAP()

AdjustDialog::AdjustDialog(CorvelView& view, CWnd* parent)
    : CorvelDialog(kTemplate, parent), image_(view.GetTracingImage()) {}

AdjustDialog::~AdjustDialog() {
  // Without this the application would keep a pointer to a destroyed handler.
  if (registered_) GetCorvelApp()->RemoveMessageHandler(this);
}

void AdjustDialog::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kX, x_);
  DDX_Control(pDX, kY, y_);
}

BOOL AdjustDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  if (!GetDlgItem(kX) || !GetDlgItem(kY)) return TRUE;
  if (image_) image_->GetPosition(&opened_);
  // With no image both positions stay at 0, 0.
  current_ = opened_;
  ShowPosition();
  GetDlgItem(kX)->SetFocus();
  // Registering comes last, so that no key is handled before current_ holds the image's position.
  if (CorvelApp* app = GetCorvelApp()) registered_ = app->AddMessageHandler(this) != FALSE;
  return FALSE;
}

void AdjustDialog::ShowCoordinate(int editId, int value) {
  CString text;
  text.Format(u"%d", value);
  CEdit* edit = &Edit(editId);
  edit->SetWindowText(text);
  edit->SetSel(0, -1);
  edit->EmptyUndoBuffer();
}

void AdjustDialog::ShowPosition() {
  ShowCoordinate(kX, current_.x);
  ShowCoordinate(kY, current_.y);
}

BOOL AdjustDialog::HandleMessage(MSG* msg) {
  // The registration outlasts the window, so a message can arrive when m_hWnd is already null.
  if (!msg || msg->message != WM_KEYDOWN || !m_hWnd) return FALSE;
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  POINT delta{};
  // GetKeyState is negative while the key is down: from x = 10, Right gives 11 and Shift+Right
  // gives 15.
  const int step = GetKeyState(VK_SHIFT) < 0 ? kShiftStep : 1;
  if (!TracingArrowStep(msg->wParam, step, delta)) return FALSE;
  current_.x += delta.x;
  current_.y += delta.y;
  if (image_) image_->SetPosition(current_, false);
  ShowPosition();
  return TRUE;
}

// An empty edit means the fallback, not 0. _wtoi stops at the first character that is no digit, so
// "12a" gives 12 and "abc" gives 0.
int AdjustDialog::ReadCoordinate(int editId, int fallback) {
  CString text;
  GetDlgItemText(editId, text);
  return text.IsEmpty() ? fallback : _wtoi(text);
}

void AdjustDialog::OnLeaveX() {
  if (closing_) return;
  // Leaving the edit empty sends the image to its default place on this axis only; the other axis
  // keeps its value from current_.
  current_.x = ReadCoordinate(kX, image_ ? image_->GetDefaultPosition().x : 0);
  if (image_) image_->SetPosition(current_, false);
  CEdit* edit = &Edit(kX);
  edit->SetSel(0, -1);
  edit->EmptyUndoBuffer();
}

void AdjustDialog::OnLeaveY() {
  if (closing_) return;
  current_.y = ReadCoordinate(kY, image_ ? image_->GetDefaultPosition().y : 0);
  if (image_) image_->SetPosition(current_, false);
  CEdit* edit = &Edit(kY);
  edit->SetSel(0, -1);
  edit->EmptyUndoBuffer();
}

void AdjustDialog::OnOK() {
  closing_ = true;
  if (image_) {
    const POINT fallback = image_->GetDefaultPosition();
    // Both edits are read again because Enter can press OK without taking the focus from an edit,
    // and then its number has not reached current_ yet.
    current_ = {ReadCoordinate(kX, fallback.x), ReadCoordinate(kY, fallback.y)};
    // The image already stands where the keys moved it, and an unchanged
    // place is not written: store the move from where the dialog began.
    image_->SetPosition(opened_, false);
    image_->SetPosition(current_, true);
  }
  CorvelDialog::OnOK();
}

void AdjustDialog::OnCancel() {
  // The edits lose the focus as the dialog goes: that must not move the
  // image again.
  closing_ = true;
  if (image_) image_->SetPosition(opened_, false);
  CorvelDialog::OnCancel();
}

void AdjustDialog::OnHelpButton() { ShowDialogHelp(kAdjustTracingHelpTopic, kHelpContextCommand); }
