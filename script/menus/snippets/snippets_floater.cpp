/*
 * Builds the content of the snippets panel: a tree view filling the top and a row of push buttons
 * along the bottom edge. OnCreateContent makes the view first, then the buttons, then the
 * SnippetsPanel that works on the view. Clicks arrive in OnCommand and are handed to that panel,
 * which reports back through its buttonsChanged hook so that UpdateButtons can enable or grey the
 * buttons. Until the panel exists, and again after OnDestroy, commands go to the base class.
 */
#include "script/menus/snippets/snippets_floater.h"

#include <algorithm>

#include "platform/dlg/afx_controls.h"
#include "platform/dlg/control_styles.h"
#include "script/menus/snippets/snippets_panel.h"

namespace {

constexpr int kSnippetButtonHeight = 24;
constexpr int kSnippetButtonGap = 2;
constexpr UINT kSnippetTreeViewId = 1000;

struct SnippetButton {
  UINT command;
  const char16_t* caption;
};

constexpr SnippetButton kSnippetButtons[] = {
    {kSnippetInsertCommand, u"Insert"},        {kSnippetNewSnippetCommand, u"New Snippet"},
    {kSnippetNewFolderCommand, u"New Folder"}, {kSnippetRenameCommand, u"Rename"},
    {kSnippetRemoveCommand, u"Remove"},
};

}  // namespace

BEGIN_MESSAGE_MAP(SnippetsFloater, CFloaterFrame)
ON_WM_DESTROY()
END_MESSAGE_MAP()

SnippetsFloater::SnippetsFloater() = default;

// Defined here because the header only forward-declares SnippetsPanel and CButton, and unique_ptr
// needs the complete types to delete them.
SnippetsFloater::~SnippetsFloater() = default;

CButton* SnippetsFloater::Button(UINT commandId) const {
  for (const auto& button : buttons_) {
    if (button->m_hWnd && static_cast<UINT>(button->GetDlgCtrlID()) == commandId) return button.get();
  }
  return nullptr;
}

bool SnippetsFloater::OnCreateContent(CREATESTRUCTW*, CCreateContext*) {
  view_ = new SnippetTreeView;
  if (!view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 40, 40}, this, kSnippetTreeViewId)) {
    view_ = nullptr;
    return false;
  }
  for (const SnippetButton& entry : kSnippetButtons) {
    auto button = std::make_unique<CButton>();
    // A button whose window cannot be made is dropped, so Layout shares the width among the
    // buttons that really exist.
    if (button->Create(entry.caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{0, 0, 40, kSnippetButtonHeight}, this,
                       entry.command)) {
      buttons_.push_back(std::move(button));
    }
  }
  panel_ = std::make_unique<SnippetsPanel>(*view_);
  // Set before LoadSnippets, since filling the tree ends in a selection report that already
  // reaches this hook.
  panel_->buttonsChanged = [this] { UpdateButtons(); };
  panel_->LoadSnippets();
  UpdateButtons();
  RECT client{};
  GetClientRect(&client);
  Layout(client.right, client.bottom);
  return true;
}

void SnippetsFloater::OnSize(UINT type, int cx, int cy) {
  CFloaterFrame::OnSize(type, cx, cy);
  Layout(cx, cy);
}

void SnippetsFloater::Layout(int cx, int cy) {
  const int buttonsTop = std::max(0, cy - kSnippetButtonHeight);
  if (view_ && view_->m_hWnd) view_->MoveWindow(0, 0, cx, std::max(0, buttonsTop - kSnippetButtonGap));
  if (buttons_.empty()) return;
  const int count = static_cast<int>(buttons_.size());
  // With cx 400 and five buttons the gaps take 8, leaving 392 / 5 = 78 each; the buttons start at
  // 0, 80, 160, 240 and 320, and the last 2 pixels stay empty.
  const int width = std::max(0, (cx - kSnippetButtonGap * (count - 1)) / count);
  for (int i = 0; i < count; ++i) {
    buttons_[static_cast<size_t>(i)]->MoveWindow(i * (width + kSnippetButtonGap), buttonsTop, width,
                                                 kSnippetButtonHeight);
  }
}

void SnippetsFloater::UpdateButtons() {
  if (!panel_ || !view_) return;
  std::vector<int> selected;
  view_->GetSelectedItems(selected);
  const bool anySelected = !selected.empty();
  const struct {
    UINT command;
    // New Snippet and New Folder are not in this table: they need no selection and keep their
    // state.
    bool enabled;
  } states[] = {{kSnippetInsertCommand, panel_->CanInsert()},
                {kSnippetRenameCommand, selected.size() == 1},
                {kSnippetRemoveCommand, anySelected}};
  for (const auto& state : states) {
    if (CButton* button = Button(state.command)) button->EnableWindow(state.enabled ? TRUE : FALSE);
  }
}

BOOL SnippetsFloater::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!panel_ || HIWORD(wParam) != BN_CLICKED) return CFloaterFrame::OnCommand(wParam, lParam);
  switch (LOWORD(wParam)) {
    // The empty path asks for the selected snippet instead of a named file.
    case kSnippetInsertCommand: panel_->InsertSnippet(CString()); return TRUE;
    case kSnippetNewSnippetCommand: panel_->NewSnippet(); return TRUE;
    case kSnippetNewFolderCommand: panel_->NewFolder(); return TRUE;
    case kSnippetRenameCommand: panel_->Rename(); return TRUE;
    case kSnippetRemoveCommand: panel_->RemoveSelected(); return TRUE;
    default: return CFloaterFrame::OnCommand(wParam, lParam);
  }
}

void SnippetsFloater::OnDestroy() {
  // The panel lets go of the view before the view's window goes.
  panel_.reset();
  CFloaterFrame::OnDestroy();
}
