/*
 * Hosts a tree window inside the element's control window and translates between the two: rows
 * read from the runs are kept in rows_, and a row index coming back from the tree is looked up
 * there to find its node. CreateTreeView has to succeed first, since without a view the calls do
 * nothing or fall back to FormControl. The order of rows_ must stay that of the last FillTree, or
 * selections and expansions would name the wrong node.
 */
#include "engine/layout/forms/form_item_tree.h"

#include "engine/layout/forms/form_item_kind.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"

namespace {
// The tree kit's messages, passed on to the inner tree so that callers
// asking the element's window (the caret index of scripts) reach it.
bool IsTreeKitMessage(UINT message) { return message >= 0x408 && message <= 0x4FF; }
}  // namespace

FormItemTree::~FormItemTree() = default;

bool FormItemTree::CreateTreeView(bool multiple) {
  if (!m_hWnd) return false;
  std::unique_ptr<FormTreeView> view = MakeFormTreeView();
  RECT client{};
  GetClientRect(&client);
  if (!view || !view->CreateTreeView(m_hWnd, client, multiple)) return false;
  // From here the view belongs to its window; on the failure return above the unique_ptr still
  // deletes it.
  view_ = view.release();
  if (HWND tree = view_->TreeWindow()) ::SetPropW(tree, kCreatorRunProperty, creatorRun);
  if (HWND window = view_->ViewWindow()) ::SetPropW(window, kCreatorRunProperty, creatorRun);
  return true;
}

void FormItemTree::SetFont(HFONT font) {
  FormControl::SetFont(font);
  if (view_) view_->SetTreeFont(font);
}

void FormItemTree::Fill(bool multiple) {
  if (!view_) return;
  rows_ = CollectTreeRows(creatorRun);
  view_->FillTree(CollectTreeColumns(creatorRun), rows_, multiple);
  view_->HideColumnHeaders(creatorRun->GetAttributeByName(u"noheaders", nullptr) != nullptr,
                           creatorRun->GetAttributeByName(u"noexpandbuttons", nullptr) != nullptr);
}

std::vector<Run*> FormItemTree::SelectedNodes() const {
  std::vector<Run*> nodes;
  if (!view_) return nodes;
  for (int row : view_->SelectedRows())
    if (row >= 0 && row < static_cast<int>(rows_.size())) nodes.push_back(rows_[static_cast<size_t>(row)].node);
  return nodes;
}

void FormItemTree::ShowNodeStates() {
  if (!view_) return;
  for (FormTreeRow& row : rows_) {
    const char16_t* state = row.node ? row.node->GetAttribute(ATTR_STATE, nullptr, false) : nullptr;
    // Stricter than the reading in CollectTreeRows, where a non-empty STATE other than "collapsed"
    // opens the row: here a missing or different STATE closes it.
    row.expanded = state && CString(state).CompareNoCase(u"expanded") == 0;
  }
  view_->ExpandRows(rows_);
}

void FormItemTree::OnFocusChange(bool gained) {
  if (gained && view_ && InScriptForm())
    if (HWND tree = view_->TreeWindow()) ::SetFocus(tree);
}

LRESULT FormItemTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!view_) return FormControl::WindowProc(message, wParam, lParam);
  HWND tree = view_->TreeWindow();
  switch (message) {
    // The inner view does the painting. BeginPaint and EndPaint validate the region, without which
    // WM_PAINT would keep coming.
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      ::BeginPaint(m_hWnd, &paint);
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    case WM_SIZE:
      if (HWND window = view_->ViewWindow()) ::MoveWindow(window, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      break;
    case WM_COMMAND:
      // The view's focus and activation notices, as the element's own.
      if (LOWORD(wParam) == kFormIdTree) return ::SendMessageW(::GetParent(m_hWnd), message, wParam, lParam);
      break;
    case kFormTreeItemSelected:
    case kFormTreeItemUnselected: return ::SendMessageW(::GetParent(m_hWnd), message, wParam, lParam);
    // SendMessage returns after the parent has handled the notice, so a STATE it writes there is
    // what ShowNodeStates reads next.
    case kFormTreeRowExpanded:
    case kFormTreeRowCollapsed: {
      // A negative row turns into a huge size_t, so one bound check covers both ends.
      const size_t row = wParam;
      if (row >= rows_.size()) return 0;
      ::SendMessageW(::GetParent(m_hWnd), message, reinterpret_cast<WPARAM>(rows_[row].node),
                     reinterpret_cast<LPARAM>(m_hWnd));
      // The rows below an opened one open as their nodes were left.
      if (message == kFormTreeRowExpanded) ShowNodeStates();
      return 0;
    }
    case kFormTreeColumnsResized:
      return ::SendMessageW(::GetParent(m_hWnd), message, 0, reinterpret_cast<LPARAM>(m_hWnd));
    // A parent window gets WM_DESTROY before its children, so the inner windows still exist for
    // their properties to come off. Clearing view_ sends later messages to FormControl.
    case WM_DESTROY:
      if (tree) ::RemovePropW(tree, kCreatorRunProperty);
      if (HWND window = view_->ViewWindow()) ::RemovePropW(window, kCreatorRunProperty);
      view_ = nullptr;
      break;
    default:
      if (IsTreeKitMessage(message) && tree) return ::SendMessageW(tree, message, wParam, lParam);
      break;
  }
  return FormControl::WindowProc(message, wParam, lParam);
}
