// Drag-over feedback of the file browser's own tree: whether a drop is
// allowed where the mouse is, whether it would copy or move, and folders
// opened by resting on them (quietly, without the status dialog).
#include "SiteFTP/definitions/site_list.h"
#include "platform/base/time/clock.h"
#include "platform/res/resource_library.h"
#include "platform/win/clipboard/drag_drop.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr UINT kBrowserDropRefusedCursor = 32600;
constexpr UINT kBrowserDropMoveCursor = 32601;
constexpr UINT kBrowserDropCopyCursor = 32603;

// GetKeyState reports a pressed key in the high bit, 0x8000; the mask leaves out the low bit,
// which only tells a toggled state.
bool DragKeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// The text before the first backslash: "Q:\open\a.txt" gives "Q:", and a path with no backslash
// gives an empty string.
CString DragDrivePart(const CString& path) {
  const int slash = path.Find(u'\\');
  return slash < 0 ? CString() : path.Left(slash);
}

bool IsSiteRootFolder(const CString& path) {
  const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(path + u"\\");
  if (!site) return false;
  CString root = site->m_LocalDirectory;
  // The site's folder may be stored as "Q:\open\" while the path comes as "Q:\open", so one
  // trailing backslash is dropped before the compare, which ignores case.
  if (root.Right(1) == u"\\") root = root.Left(root.GetLength() - 1);
  return root.CompareNoCase(path) == 0;
}

}  // namespace

void CFileView::AnswerDrag(bool allowed, UINT cursorId) {
  // The answer is stored before the cursor is loaded, so it holds even when the cursor resource is
  // not found; the mouse then keeps the cursor it had.
  dragAnswer = DragAnswer{allowed, cursorId};
  if (const HCURSOR cursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(cursorId))) ::SetCursor(cursor);
}

// Turns the selected rows into disk paths by taking the browser prefix off their keys:
// "::FB::Q:\open\a.txt" becomes "Q:\open\a.txt". Rows without a record are left out, so the result
// can be shorter than the selection, or empty.
std::vector<CString> CFileView::SelectedDiskPaths() {
  std::vector<int> rows;
  GetSelectedItems(rows);
  std::vector<CString> paths;
  for (int row : rows) {
    const SiteTreeItem* record = ItemOf(row);
    if (!record) continue;
    CString path = record->Key();
    StripFileBrowserPrefix(path);
    paths.push_back(path);
  }
  return paths;
}

// Decides by the Shift key first and by sites second; the Control key is the caller's part. It
// reads hoverRow_, so TrackDragOver hovers the row before asking.
bool CFileView::DropWouldCopy() {
  if (hoverRow_ < 0) return false;
  const std::vector<CString> paths = SelectedDiskPaths();
  // Shift asks for a move, yet a selection that holds the root folder of a site is still copied.
  if (DragKeyHeld(VK_SHIFT)) {
    for (const CString& path : paths)
      if (IsSiteRootFolder(path)) return true;
    return false;
  }
  if (paths.empty()) return false;
  CSites& sites = CSites::Get();
  const CSiteInfo* first = sites.FindSiteByLocalPath(paths.front());
  // Stays true only while each path belongs to the site of the first one; a first path outside the
  // sites makes it false from the start.
  bool oneSite = first != nullptr;
  bool anyInSite = false;
  for (const CString& path : paths) {
    const CSiteInfo* site = sites.FindSiteByLocalPath(path);
    anyInSite = anyInSite || site;
    oneSite = oneSite && site == first;
  }
  if (oneSite) {
    const SiteTreeItem* hover = ItemOf(hoverRow_);
    CString target = hover ? hover->Key() : CString();
    StripFileBrowserPrefix(target);
    // Files of one site move within it and are copied when they leave it or its drive. With a site
    // at "Q:\open\", a.txt dropped on "Q:\open\inner" moves, and dropped on "Q:\listed" it is
    // copied.
    return DragDrivePart(paths.front()).CompareNoCase(DragDrivePart(target)) != 0 ||
           sites.FindSiteByLocalPath(target) != first;
  }
  // Here the paths are of several sites or partly of none. One path in a site is enough for a
  // copy; without one the drop moves, even to another drive.
  return anyInSite;
}

void CFileView::TrackDragOver() {
  // The flag is set further down around the work on the tree; a call arriving in that time returns
  // at once and leaves the answer as it is.
  if (trackingDrag_) return;
  std::vector<int> selected;
  GetSelectedItems(selected);
  CSftTree* tree = Tree();
  for (int row : selected) {
    // One shown row that cannot be copied refuses the whole drag, before the highlight or the
    // hover state is touched. Selected rows that are not shown do not count.
    if (tree->IsShown(row) && !CanCopy(row)) {
      AnswerDrag(false, kBrowserDropRefusedCursor);
      return;
    }
  }
  TreeKitDragInfo drag{};
  GetDragState(drag);
  if (!drag.window && pl::IsDropTargetAt(drag.point) && DragFilesOut()) return;
  // Over the server tree and elsewhere the site file views answer alike.
  if (!drag.window || drag.window != tree->m_hWnd) {
    CSiteFileView::TrackDragOver();
    return;
  }
  trackingDrag_ = true;
  SiteOperationScope operation;
  if (operation.Entered()) {
    // The highlight of the tree the drag was over before is taken off first, so two trees do not
    // show one at a time.
    if (dropTargetTree_ && dropTargetTree_ != tree->m_hWnd) ShowDropHighlight(dropTargetTree_, -1);
    dropTargetTree_ = tree->m_hWnd;
    POINT at = drag.point;
    tree->ScreenToClient(&at);
    const int row = tree->ItemAtPoint(at);
    // Hovering comes before the copy-or-move question, because DropWouldCopy looks at the hovered
    // row.
    if (row >= 0) HoverRowQuietly(row);
    if (row >= 0 && !CanHaveNewChildren(row)) {
      AnswerDrag(false, kBrowserDropRefusedCursor);
    } else {
      dropCopies = DragKeyHeld(VK_CONTROL) || DropWouldCopy();
      AnswerDrag(true, dropCopies ? kBrowserDropCopyCursor : kBrowserDropMoveCursor);
    }
    // With the mouse beside the rows, row is negative here, and that takes the highlight off.
    ShowDropHighlight(tree->m_hWnd, row);
    if (CSiteFileView* partner = Partner()) partner->CloseAutoOpened();
  }
  trackingDrag_ = false;
}

void CFileView::HoverRowQuietly(int row) {
  // The former value is put back instead of zero, so a hover inside an already quiet stretch does
  // not end the quiet early.
  const int wasQuiet = quietDragExpand;
  quietDragExpand = 1;
  HoverRow(row, static_cast<DWORD>(pl::Clock::TickMilliseconds()));
  quietDragExpand = wasQuiet;
}
