// A link button pointing into the file browser: folders held open, the
// address of the row, and what closes when it is released or leaves.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SiteFTP/transfer/agents/agent_test_support.h"
#include "platform/base/time/clock.h"
#include "shell/controls/buttons/link_target.h"
#include "siteviews/files/commands/file_view_commands_test_support.h"

namespace {

using namespace file_view_testing;

// Runs a whole pointing gesture on a virtual clock: two folders are held until they open, then the
// button is released on a file in one of them. The release keeps docs open as the file's ancestor,
// closes other and selects the file.
TEST_F(FileViewCommandsTest, TheLinkButtonOpensHeldFoldersAndKeepsTheAncestorsOfTheChosenFile) {
  pl::VirtualClock clock;
  scratch_.Write("site/docs/a.htm", "a");
  scratch_.Write("site/other/b.htm", "b");
  ShowFolder(Local(""));
  agent_testing::RecordingStatusDialog status;
  CSftTree* tree = view_->Tree();
  // Sends one query for the middle of a row's height. The point is turned into screen coordinates
  // because the handler converts it back. The pair holds the answer, 1 with an address and 2
  // without, and the address itself.
  auto pointAt = [&](int row, int dragging) {
    RECT rect{};
    tree->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    POINT at{rect.left + 30, (rect.top + rect.bottom) / 2};
    tree->ClientToScreen(&at);
    LinkButtonHitTest query;
    query.x = at.x;
    query.y = at.y;
    query.dragging = dragging;
    const LRESULT answer = view_->SendMessage(LinkButtonGetUrlMessage(), 0, reinterpret_cast<LPARAM>(&query));
    return std::make_pair(answer, query.url);
  };
  // The first query starts the hover and the second reports it after the given time. Advancing the
  // clock alone sends nothing to the view.
  auto hold = [&](const std::string& folder, ULONGLONG ms) {
    pointAt(Row(Local(folder)), 1);
    pl::VirtualClock::AdvanceTime(ms);
    return pointAt(Row(Local(folder)), 1);
  };
  const auto folderAnswer = hold("other", 480);
  EXPECT_FALSE(tree->IsExpanded(Row(Local("other")))) << "exactly 480 ms does not open";
  EXPECT_EQ(folderAnswer.first, 1);
  EXPECT_EQ(folderAnswer.second.Right(7), CString(u"/other/")) << "a folder's address ends with a separator";
  // One more millisecond makes 481, which is past the limit.
  pl::VirtualClock::AdvanceTime(1);
  pointAt(Row(Local("other")), 1);
  EXPECT_TRUE(tree->IsExpanded(Row(Local("other"))));
  hold("docs", 481);
  ASSERT_TRUE(tree->IsExpanded(Row(Local("docs"))));
  EXPECT_EQ(status.open, 0);
  EXPECT_EQ(status.progress.size(), 0u) << "folders opened by pointing show no status";
  // With dragging at 0 the query counts as the release, which selects the row and takes the
  // highlight away.
  const auto chosen = pointAt(Row(Local("docs/a.htm")), 0);
  EXPECT_EQ(chosen.first, 1);
  EXPECT_EQ(chosen.second.Left(8), CString(u"file:///"));
  EXPECT_EQ(chosen.second.Right(9), CString(u"/docs/a.htm").Right(9));
  EXPECT_TRUE(tree->IsExpanded(Row(Local("docs"))));
  EXPECT_FALSE(tree->IsExpanded(Row(Local("other"))));
  EXPECT_EQ(SelectedKeys(), std::vector<CString>{Key(Local("docs/a.htm"))});
  EXPECT_EQ(view_->GetDropHighlight(), -1);
  // Over empty space: nothing answered, the highlight goes.
  LinkButtonHitTest empty;
  // The point has to lie below the last row, so that no row is found there.
  POINT below{5, 370};
  tree->ClientToScreen(&below);
  empty.x = below.x;
  empty.y = below.y;
  empty.dragging = 1;
  EXPECT_EQ(view_->SendMessage(LinkButtonGetUrlMessage(), 0, reinterpret_cast<LPARAM>(&empty)), 2);
  EXPECT_TRUE(empty.url.IsEmpty());
}

// The row is built by hand, with its key written into the key column. That key is not empty, so
// the query gets as far as the test for special roots, which leaves the address empty and the
// answer at 2.
TEST_F(FileViewCommandsTest, TheBrowsersSpecialRootsAnswerNoAddress) {
  auto* desktop = new SiteTreeItem;
  desktop->parentKey = FileBrowserRootKey(kDesktopMarker);
  desktop->SetIsFolder(1);
  const int row = view_->InsertItem(desktop, 0, -1, {}, false, false);
  view_->SetCellText(row, view_->ColumnIndexes().key, FileBrowserRootKey(kDesktopMarker));
  RECT rect{};
  view_->Tree()->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
  POINT at{rect.left + 30, (rect.top + rect.bottom) / 2};
  view_->Tree()->ClientToScreen(&at);
  LinkButtonHitTest query;
  query.x = at.x;
  query.y = at.y;
  query.dragging = 0;
  EXPECT_EQ(view_->SendMessage(LinkButtonGetUrlMessage(), 0, reinterpret_cast<LPARAM>(&query)), 2);
  EXPECT_TRUE(query.url.IsEmpty());
}

// No release is sent here, so the leave message alone has to close the folder and clear the
// highlight.
TEST_F(FileViewCommandsTest, LeavingTheTreeClosesTheFoldersThePointingOpened) {
  pl::VirtualClock clock;
  scratch_.Write("site/docs/a.htm", "a");
  ShowFolder(Local(""));
  CSftTree* tree = view_->Tree();
  RECT rect{};
  tree->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(Row(Local("docs"))), reinterpret_cast<LPARAM>(&rect));
  POINT at{rect.left + 30, (rect.top + rect.bottom) / 2};
  tree->ClientToScreen(&at);
  LinkButtonHitTest query;
  query.x = at.x;
  query.y = at.y;
  query.dragging = 1;
  view_->SendMessage(LinkButtonGetUrlMessage(), 0, reinterpret_cast<LPARAM>(&query));
  // 500 ms is past the 480 that a folder stays closed for.
  pl::VirtualClock::AdvanceTime(500);
  view_->SendMessage(LinkButtonGetUrlMessage(), 0, reinterpret_cast<LPARAM>(&query));
  ASSERT_TRUE(tree->IsExpanded(Row(Local("docs"))));
  // RegisterWindowMessageW returns the same number for the same string, so spelling out the name
  // is enough to reach the handler.
  view_->SendMessage(::RegisterWindowMessageW(u"vadodor_link_button_leave_window"), 0, 0);
  EXPECT_FALSE(tree->IsExpanded(Row(Local("docs"))));
  EXPECT_EQ(view_->GetDropHighlight(), -1);
}

}  // namespace
