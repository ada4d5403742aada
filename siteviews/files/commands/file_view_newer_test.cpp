// Select Newer in the file browser without a current site.
#include <gtest/gtest.h>

#include <vector>

#include "siteviews/files/commands/file_view_commands_test_support.h"

namespace {

using namespace file_view_testing;

// A row is selected beforehand so that the empty selection at the end is the command's doing: the
// search adds no paths, and selecting by an empty list leaves nothing selected.
TEST_F(FileViewCommandsTest, SelectNewerRereadsAndEndsWithNothingSelectedAndTheFocusInTheTree) {
  scratch_.Write("site/page.htm", "page");
  ShowFolder(Local(""));
  Select({Local("page.htm")});
  view_->OnUpdate(nullptr, 0, nullptr);
  Command(40053);
  EXPECT_TRUE(SelectedKeys().empty());
  EXPECT_EQ(::GetFocus(), view_->Tree()->m_hWnd);
  EXPECT_GT(view_->Tree()->GetCount(), 0) << "the browser's roots were read again";
  // The lists go in filled, to show that the call neither clears nor extends them.
  std::vector<CString> paths{CString(u"a")};
  std::vector<CString> second{CString(u"b"), CString(u"c")};
  view_->FindNewerLocalFiles(paths, 0, second, 0);
  EXPECT_EQ(paths, std::vector<CString>{CString(u"a")});
  EXPECT_EQ(second, (std::vector<CString>{CString(u"b"), CString(u"c")}));
}

}  // namespace
