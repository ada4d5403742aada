/*
 * Gives each mode a button with its own command id and keeps the two-way mapping between them. A
 * click arrives as a command in the id range and SetMode looks the id up, so both end in
 * OnModeButton, which checks one button, unchecks the others and broadcasts the mode. Adding a
 * button lays out the whole strip again.
 */
#include "shell/controls/buttons/mode_button_bar.h"

#include "platform/afx/msg_map.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_pos.h"

BEGIN_MESSAGE_MAP(ModeButtonBar, CWnd)
ON_COMMAND_RANGE(ModeButtonBar::kFirstModeId, ModeButtonBar::kLastModeId, OnModeButton)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

ModeButtonBar::~ModeButtonBar() {
  // Listeners go first, so a command sent while the buttons are torn down reaches nobody.
  listeners.DetachAllListeners();
  for (auto& button : buttons) {
    // The windows may already have gone with the bar's own window, their parent.
    if (button->m_hWnd) button->DestroyWindow();
  }
}

bool ModeButtonBar::AddMode(CorvelURLObject* image, const CString& caption, int mode, int, BOOL enabled) {
  // A button past the range would never reach the bar's handler.
  if (nextId > kLastModeId) return false;
  const UINT id = nextId;
  auto button = std::make_unique<CButtonBitmapMasked>();
  button->noAutoSize = TRUE;
  if (!button->Create(caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, RECT{0, 0, 0, 0}, this, id))
    return false;
  // The id is used up only once the window exists, so a failed Create leaves neither a gap nor a
  // map entry.
  ++nextId;
  modeToId[mode] = static_cast<int>(id);
  idToMode[static_cast<int>(id)] = mode;
  button->EnableWindow(enabled);
  button->SetImages(image, nullptr, nullptr, nullptr);
  button->SetButtonStyle(0);
  button->SetStateValue(1);
  button->SetBackgroundColor(GetSysColor(COLOR_BTNFACE));
  button->SetHoverBackgroundColor(GetSysColor(COLOR_HIGHLIGHT));
  button->SetHoverTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
  button->SetToggle(TRUE);
  button->SetCaption(caption, 2);
  // The font is read only here, so it has to be set before the modes are added.
  if (font) button->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
  button->SetMargins(3, 3, 3, 3);
  buttons.push_back(std::move(button));
  LayOutButtons();
  return true;
}

void ModeButtonBar::LayOutButtons() {
  if (buttons.empty() || !m_hWnd) return;
  RECT client;
  GetClientRect(&client);
  const int count = static_cast<int>(buttons.size());
  const int step = (client.right - client.left - 2) / count;
  for (int i = 0; i < count; ++i) {
    const int left = 1 + i * step;
    // The last button takes what the division leaves over. With a client width of 100 and three
    // buttons the step is 32: lefts 1, 33 and 65, widths 31, 31 and 34.
    const int width = i == count - 1 ? client.right - 1 - left : step - 1;
    buttons[static_cast<size_t>(i)]->SetWindowPos(nullptr, left, 1, width, client.bottom - 2,
                                                  SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (auto& button : buttons) button->Invalidate(TRUE);
}

void ModeButtonBar::OnModeButton(UINT id) {
  for (auto& button : buttons) {
    if (static_cast<UINT>(button->GetDlgCtrlID()) == id) {
      button->SetCheck(1);
      button->SetFocus();
    } else {
      button->SetCheck(0);
    }
  }
  const auto mode = idToMode.find(static_cast<int>(id));
  if (mode == idToMode.end()) return;
  // Sent before currentMode changes, so a listener that reads it during the call still sees the
  // previous mode.
  listeners.Broadcast(this, mode->second);
  currentMode = mode->second;
}

void ModeButtonBar::SetMode(int mode) {
  const auto id = modeToId.find(mode);
  if (id != modeToId.end()) OnModeButton(static_cast<UINT>(id->second));
}

void ModeButtonBar::FocusFirstButton() {
  if (!buttons.empty()) buttons.front()->SetFocus();
}

void ModeButtonBar::FocusLastButton() {
  if (!buttons.empty()) buttons.back()->SetFocus();
}

BOOL ModeButtonBar::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
    const HWND focus = ::GetFocus();
    const int count = static_cast<int>(buttons.size());
    for (int k = 0; k < count; ++k) {
      if (buttons[static_cast<size_t>(k)]->m_hWnd != focus) continue;
      const bool backwards = GetAsyncKeyState(VK_SHIFT) != 0;
      if (backwards && k > 0) {
        buttons[static_cast<size_t>(k - 1)]->SetFocus();
        return TRUE;
      }
      if (!backwards && k < count - 1) {
        buttons[static_cast<size_t>(k + 1)]->SetFocus();
        return TRUE;
      }
      // At either end the key falls through to the base class, which lets the dialog's own Tab
      // handling leave the bar.
      break;
    }
  }
  return CWnd::PreTranslateMessage(msg);
}

BOOL ModeButtonBar::OnEraseBkgnd(CDC* dc) {
  RECT client;
  GetClientRect(&client);
  // Draws just the one-pixel edge that the layout leaves free around the buttons.
  dc->Draw3dRect(&client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  return TRUE;
}
