#include <algorithm>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/files/file_url_paths.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/time/clock.h"
#include "platform/win/input/activation.h"
#include "shell/app/corvel_app.h"
#include "shell/controls/buttons/link_target.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"

namespace {

// Highlighting no row is what takes the highlight away.
void RemoveLinkDropHighlight(CSftTree* tree) {
  tree->SendMessage(kTreeKitDropHighlight, static_cast<WPARAM>(-1), 1);
  tree->UpdateWindow();
}

// Expansions the pointing makes are not the user's, so they are not
// remembered.
class ProgramExpansion {
 public:
  explicit ProgramExpansion(CFileView& view) : view_(view), former_(view.expandingByProgram) {
    view.expandingByProgram = 1;
  }
  ~ProgramExpansion() { view_.expandingByProgram = former_; }
  ProgramExpansion(const ProgramExpansion&) = delete;
  ProgramExpansion& operator=(const ProgramExpansion&) = delete;

 private:
  CFileView& view_;
  int former_;
};

}  // namespace

void CSiteFileView::CloseAutoOpenedOutside(int row) {
  std::vector<int> closing;
  for (int opened : AutoOpened()) {
    bool ancestor = false;
    for (int up = row; up >= 0 && !ancestor; up = Tree()->GetParentIndex(up)) ancestor = up == opened;
    if (!ancestor) closing.push_back(opened);
  }
  // The rows furthest down close first, so that no closing moves a row still to
  // be closed.
  std::sort(closing.rbegin(), closing.rend());
  for (int opened : closing)
    if (Tree()->IsExpanded(opened)) ToggleExpand(opened, FALSE, FALSE);
  autoOpened_.clear();
}

LRESULT CFileView::OnLinkButtonQuery(WPARAM, LPARAM lParam) {
  auto* query = reinterpret_cast<LinkButtonHitTest*>(lParam);
  if (!query) return 0;
  quietFeedbackExpand = 1;
  CSftTree* tree = Tree();
  // The site window's frame comes to the top, unactivated, so that the
  // user sees the rows pointed at; in one-window mode it is the main window.
  const CorvelApp* app = GetCorvelApp();
  CFrameWnd* frame = app && app->singleWindowMode ? nullptr : GetParentFrame();
  if (frame && ::GetActiveWindow() != frame->m_hWnd) {
    ::SetWindowPos(frame->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    frame->UpdateWindow();
  }
  POINT at{query->x, query->y};
  tree->ScreenToClient(&at);
  const int row = tree->ItemAtPoint(at);
  query->url.Empty();
  if (row < 0) {
    RemoveLinkDropHighlight(tree);
    quietFeedbackExpand = 0;
    return 2;
  }
  CString key;
  GetItemKey(row, key);
  StripFileBrowserPrefix(key);
  const bool serverRow = key.Left(CString(kServerMarker).GetLength()) == kServerMarker;
  if (serverRow) key = key.Mid(CString(kServerMarker).GetLength());
  const SiteTreeItem* item = ItemOf(row);
  if (!key.IsEmpty()) {
    if (item && item->isFolder) key += u"\\";
    // A server row's key starts with its site's name: the site's local
    // root stands for it.
    const CSiteInfo* server = CSites::Get().GetCurrentServerConfiguration();
    if (serverRow && server) key = server->m_LocalDirectory + key.Mid(server->m_SiteName.GetLength() + 1);
    {
      ProgramExpansion expansion(*this);
      HoverRow(row, static_cast<DWORD>(pl::Clock::TickMilliseconds()));
    }
    if (!IsSpecialRootKey(key)) PathToFileURL(key.GetString(), query->url);
  }
  if (query->dragging) {
    if (GetDropHighlight() != row) {
      tree->SendMessage(kTreeKitDropHighlight, static_cast<WPARAM>(row), 1);
      tree->UpdateWindow();
    }
  } else {
    RemoveLinkDropHighlight(tree);
    ProgramExpansion expansion(*this);
    if (query->url.IsEmpty()) {
      CloseAutoOpened();
    } else {
      CloseAutoOpenedOutside(row);
      SelectItem(-1, FALSE);
      SelectItem(row, TRUE);
    }
  }
  quietFeedbackExpand = 0;
  return query->url.IsEmpty() ? 2 : 1;
}

LRESULT CFileView::OnLinkButtonLeave(WPARAM, LPARAM) {
  if (GetDropHighlight() >= 0) RemoveLinkDropHighlight(Tree());
  ProgramExpansion expansion(*this);
  CloseAutoOpened();
  return 0;
}
