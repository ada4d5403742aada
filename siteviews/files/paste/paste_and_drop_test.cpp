// Paste and drop in a test-made file browser on real windows, with server
// configurations on loopback FTP and SFTP servers: local rows put onto a
// server folder, server rows got into a local folder, moves on one server
// with their rows following in place, and local moves across file systems.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "platform/net/verir/ssh_test_server.h"
#include "siteviews/files/disk/link_updates_test_support.h"
#include "siteviews/files/paste/paste_test_support.h"

namespace {

using namespace paste_testing;

// The drops go through DropOnRow as the tree calls it: the selected rows are the source and the
// row index names the target. Neither drop moves anything, since disk to server is a put and
// server to disk is a get, so each source must still be there afterwards.
TEST_F(PasteAndDropTest, RowsDroppedBetweenDisksAndServersArePutAndGot) {
  CSiteInfo* site = AddServer(u"Files", false);
  PasteWriteFile(ServerPath("docs/keep.html"), "kept");
  PasteWriteFile(ServerPath("news.html"), "server news");
  PasteWriteFile(local_.path() + "/pages/page.html", "local page");
  fs::create_directories(local_.path() + "/inbox");
  // The inbox lies outside the site's local folder, so the fetch lands somewhere the site's own
  // settings do not name. The folder kept here is compared at the end to show that the get left
  // the setting as it was.
  const CString root = site->m_LocalDirectory;
  ShowServer(u"Files");
  const CString pages = ShowLocalFolder(local_.path() + "/pages");
  const CString inbox = ShowLocalFolder(local_.path() + "/inbox");

  // A row can be selected only once its folder is listed, which ShowLocalFolder has done by
  // expanding it.
  SelectOnly({pages + u"\\page.html"});
  view_->DropOnRow(view_->Tree()->m_hWnd, RowOf(PasteServerKey(u"Files", u"docs")));
  EXPECT_EQ(PasteReadFile(ServerPath("docs/page.html")), "local page");
  EXPECT_EQ(PasteReadFile(local_.path() + "/pages/page.html"), "local page") << "a put leaves the disk alone";
  // RowOf gives -1 for a key without a row, so a result of 0 or more means that exactly this key
  // is in the tree.
  EXPECT_GE(RowOf(PasteServerKey(u"Files", u"docs\\page.html")), 0) << "the server rows show the put";

  SelectOnly({PasteServerKey(u"Files", u"news.html")});
  view_->DropOnRow(view_->Tree()->m_hWnd, RowOf(inbox));
  EXPECT_EQ(PasteReadFile(local_.path() + "/inbox/news.html"), "server news");
  EXPECT_TRUE(fs::exists(ServerPath("news.html"))) << "a get leaves the server alone";
  EXPECT_GE(RowOf(inbox + u"\\news.html"), 0) << "the local rows show the get";
  EXPECT_EQ(site->m_LocalDirectory, root);
  EXPECT_EQ(warnings_, 0) << "nothing moved on a server";
}

// Check in and out is switched on for this server, which gives the locked page an owner. A drop of
// two rows comes first, then a cut and paste of an expanded folder, both landing in the same
// target.
TEST_F(PasteAndDropTest, ServerMovesCarryExpansionKeysAndLocksAndAskOncePerDrop) {
  AddServer(u"Files", true);
  PasteWriteFile(ServerPath("from/deep/page.html"), "deep page");
  PasteWriteFile(ServerPath("locked.html"), "locked");
  // The lock is a file of its own beside the page. It gets no selection of its own below, so it
  // reaches the target only if the move of its page takes it along.
  PasteWriteFile(ServerPath("locked.html.LCK"), "ann||ann@example.com");
  PasteWriteFile(ServerPath("plain.html"), "plain");
  fs::create_directories(ServerPath("to"));
  ShowServer(u"Files");
  // Both levels are opened before the move, so that there are rows and remembered expansion keys
  // to carry over.
  Expand(PasteServerKey(u"Files", u"from"));
  Expand(PasteServerKey(u"Files", u"from\\deep"));
  const int lockedRow = RowOf(PasteServerKey(u"Files", u"locked.html"));
  ASSERT_GE(lockedRow, 0);
  // Without an owner on the row, the lock part of the test would prove nothing, so the test stops
  // here.
  ASSERT_FALSE(view_->ItemOf(lockedRow)->lockOwner.IsEmpty());

  SelectOnly({PasteServerKey(u"Files", u"locked.html"), PasteServerKey(u"Files", u"plain.html")});
  view_->DropOnRow(view_->Tree()->m_hWnd, RowOf(PasteServerKey(u"Files", u"to")));
  // Two rows are moved by this drop, so a warning for each item would count 2.
  EXPECT_EQ(warnings_, 1) << "once per drop";
  // Three files are checked though two rows were selected: the lock file must have left the root
  // together with its page.
  for (const char* name : {"locked.html", "locked.html.LCK", "plain.html"}) {
    EXPECT_TRUE(fs::exists(ServerPath(std::string("to/") + name))) << name;
    EXPECT_FALSE(fs::exists(ServerPath(name))) << name;
  }
  EXPECT_GE(RowOf(PasteServerKey(u"Files", u"to\\locked.html")), 0);
  EXPECT_LT(RowOf(PasteServerKey(u"Files", u"locked.html")), 0);

  // Cut and Paste through the commands: the folder goes with its rows.
  SelectOnly({PasteServerKey(u"Files", u"from")});
  // The folder is still expanded from before the drop, so the cut takes a row with two levels
  // below it.
  Command(57635);
  SelectOnly({PasteServerKey(u"Files", u"to")});
  Command(57637);
  EXPECT_EQ(PasteReadFile(ServerPath("to/from/deep/page.html")), "deep page");
  EXPECT_FALSE(fs::exists(ServerPath("from")));
  // The indexes are looked up again after the paste, because rows that move in the tree change
  // their positions.
  const int moved = RowOf(PasteServerKey(u"Files", u"to\\from"));
  const int deep = RowOf(PasteServerKey(u"Files", u"to\\from\\deep"));
  const int page = RowOf(PasteServerKey(u"Files", u"to\\from\\deep\\page.html"));
  ASSERT_GE(moved, 0);
  ASSERT_GE(deep, 0);
  ASSERT_GE(page, 0);
  // The remote parent is held with forward slashes, relative to the server folder and with one at
  // the end, while the row's key uses backslashes. Both have to be rewritten for rows deep below
  // the moved folder, not only for the folder itself.
  EXPECT_EQ(view_->ItemOf(page)->remoteParent, u"to/from/deep/");
  EXPECT_EQ(view_->Tree()->GetParentIndex(page), deep);
  EXPECT_EQ(view_->Tree()->GetParentIndex(moved), RowOf(PasteServerKey(u"Files", u"to")));
  EXPECT_TRUE(view_->Tree()->IsExpanded(deep));
  // The tree's open state and the remembered key are checked apart, since one could follow the
  // move without the other.
  EXPECT_TRUE(view_->IsExpandedKey(deep)) << "remembered under the new key";
  EXPECT_LT(RowOf(PasteServerKey(u"Files", u"from")), 0);
}

// Both cases drop the same page from the same folder. Only the target row differs, and with it the
// folder where the page must land.
TEST_F(PasteAndDropTest, OnlyTheConfigurationsOwnRowStandsForTheServersRootFolder) {
  AddServer(u"Files", false);
  struct Case {
    const char* what;
    CString target;
    std::string landed;
  };
  // A folder whose name begins with the site's name is a folder like others.
  for (const Case& c :
       {Case{"the configuration's row", FileBrowserRootKey(kServersMarker) + u"Files", "page.html"},
        Case{"a folder named like the site", PasteServerKey(u"Files", u"Filesafe"), "Filesafe/page.html"}}) {
    SCOPED_TRACE(c.what);
    // The first case leaves its page moved, so the server folder is emptied and built again before
    // the tree lists it.
    fs::remove_all(ServerPath(""));
    PasteWriteFile(ServerPath("from/page.html"), "page");
    fs::create_directories(ServerPath("Filesafe"));
    ShowServer(u"Files");
    Expand(PasteServerKey(u"Files", u"from"));
    SelectOnly({PasteServerKey(u"Files", u"from\\page.html")});
    // "Filesafe" starts with "Files". A target judged by a bare prefix would send the second page
    // to the server's root, as page.html instead of Filesafe/page.html.
    view_->DropOnRow(view_->Tree()->m_hWnd, RowOf(c.target));
    EXPECT_EQ(PasteReadFile(ServerPath(c.landed)), "page");
    EXPECT_FALSE(fs::exists(ServerPath("from/page.html")));
  }
}

// One move goes down into a subfolder by cut and paste, the other comes up out of it by a drop.
// Each must report one link update for the site that owns the folder.
TEST_F(PasteAndDropTest, FilesMovedInsideASitesFolderByPasteOrDropHaveTheSitesLinksFollowThem) {
  RecordedLinkUpdates updates;
  CSiteInfo plain;
  plain.m_SiteName = u"Bakery";
  // The folder is stored with a backslash at its end, the same form AddServer gives its sites.
  plain.m_LocalDirectory = PasteLocal(local_.path() + "/site") + u"\\";
  CSites::Get().Add(std::move(plain));
  PasteWriteFile(local_.path() + "/site/news.html", "news");
  PasteWriteFile(local_.path() + "/site/old/page.html", "page");
  const CString site = ShowLocalFolder(local_.path() + "/site");
  // Opened so that the page inside has a row to be dropped later on.
  Expand(site + u"\\old");
  // The expected moves are plain disk paths, not row keys, so they are built without the prefix
  // that the tree's keys carry.
  const CString news = PasteLocal(local_.path() + "/site/news.html");
  const CString page = PasteLocal(local_.path() + "/site/old/page.html");

  SelectOnly({site + u"\\news.html"});
  Command(57635);
  SelectOnly({site + u"\\old"});
  Command(57637);
  ASSERT_TRUE(fs::exists(local_.path() + "/site/old/news.html"));
  ASSERT_EQ(updates.updates.size(), 1u);
  EXPECT_EQ(updates.updates[0].site, u"Bakery");
  // The list of moves is flat: the old path, then the new one. One moved file therefore makes two
  // entries.
  EXPECT_EQ(updates.updates[0].moves, (std::vector<CString>{news, PasteLocal(local_.path() + "/site/old/news.html")}));
  EXPECT_EQ(window_.refreshRequests, 1) << "the site window lists its files again when next activated";

  // Emptied so that the size of 1 checked after the drop counts the drop alone.
  updates.updates.clear();
  SelectOnly({site + u"\\old\\page.html"});
  view_->DropOnRow(view_->Tree()->m_hWnd, RowOf(site));
  ASSERT_TRUE(fs::exists(local_.path() + "/site/page.html"));
  ASSERT_EQ(updates.updates.size(), 1u);
  EXPECT_EQ(updates.updates[0].moves, (std::vector<CString>{page, PasteLocal(local_.path() + "/site/page.html")}));
}

// The rename fails in two ways: a file of the same name waits in the target, or the source has
// gone since it was listed. In both the row must keep its key and its remote parent.
TEST_F(PasteAndDropTest, AFailedServerRenameLeavesTheRowWhereItWas) {
  AddServer(u"Files", false);
  struct Case {
    const char* what;
    bool takenInTarget;  // else the file left the server after it was listed
  };
  for (const Case& c : {Case{"the target is taken", true}, Case{"the rename fails", false}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(ServerPath(""));
    PasteWriteFile(ServerPath("twice.html"), "outer");
    fs::create_directories(ServerPath("to"));
    if (c.takenInTarget) PasteWriteFile(ServerPath("to/twice.html"), "inner");
    // Listed while the file is still there. The second case removes it only afterwards, so the
    // tree has a row whose file no longer exists.
    ShowServer(u"Files");
    Expand(PasteServerKey(u"Files", u"to"));
    if (!c.takenInTarget) fs::remove(ServerPath("twice.html"));
    // Shown counts over the whole list of boxes, so the boxes of the case before would be counted
    // again.
    boxes_.clear();
    SelectOnly({PasteServerKey(u"Files", u"twice.html")});
    view_->DropOnRow(view_->Tree()->m_hWnd, RowOf(PasteServerKey(u"Files", u"to")));
    // The same text reports a failed rename on the server and a failed local move.
    EXPECT_EQ(Shown(7017), 1);
    if (c.takenInTarget) {
      EXPECT_EQ(PasteReadFile(ServerPath("twice.html")), "outer");
      EXPECT_EQ(PasteReadFile(ServerPath("to/twice.html")), "inner");
    } else {
      EXPECT_FALSE(fs::exists(ServerPath("to/twice.html")));
      EXPECT_LT(RowOf(PasteServerKey(u"Files", u"to\\twice.html")), 0) << "no row moved under the target";
    }
    // The row stays even in the second case, where its file is gone: a failed move does not take
    // away rows.
    const int row = RowOf(PasteServerKey(u"Files", u"twice.html"));
    ASSERT_GE(row, 0);
    // An item at the top of the server folder has an empty remote parent. Had the row been moved
    // in spite of the failure, this would name the target folder.
    EXPECT_EQ(view_->ItemOf(row)->remoteParent, u"");
  }
}

// Four folders are cut and one is gone by the time of the paste. With Cancel the run ends at
// "b-gone", so "a-first" has been fetched but stays on the server too. With OK it goes on, and
// "a-first" and "d-last" leave the server while "c-blocked" stays.
TEST_F(PasteAndDropTest, ACutFromAServerRemovesOnlyTheFetchedItemsAndNothingWhenCancelled) {
  CSiteInfo* site = AddServer(u"Files", false);
  const std::vector<std::string> folders = {"a-first", "b-gone", "c-blocked", "d-last"};
  struct Case {
    bool cancel;
    std::vector<std::string> fetched;
    std::vector<std::string> leftOnServer;
  };
  // "b-gone" leaves the server before the paste (OK skips it, Cancel stops);
  // "c-blocked" cannot land, a file of its name is in the way.
  for (const Case& c : {Case{true, {"a-first"}, {"a-first", "c-blocked", "d-last"}},
                        Case{false, {"a-first", "d-last"}, {"c-blocked"}}}) {
    SCOPED_TRACE(c.cancel);
    // Written anew for each case, since the test removes "b-gone" in both and the run answered
    // with OK takes more of them from the server.
    for (const std::string& folder : folders) PasteWriteFile(ServerPath(folder + "/a.html"), folder);
    fs::remove_all(local_.path() + "/target");
    PasteWriteFile(local_.path() + "/target/c-blocked", "in the way");
    ShowServer(u"Files");
    const CString target = ShowLocalFolder(local_.path() + "/target");
    std::vector<CString> keys;
    for (const std::string& folder : folders) keys.push_back(PasteServerKey(u"Files", PasteWide(folder).GetString()));
    SelectOnly(keys);
    Command(57635);
    // Removed between cut and paste, so the clipboard still names a folder that the server no
    // longer has.
    fs::remove_all(ServerPath("b-gone"));
    // Cancel is set for the paste alone; boxes shown before or after it are answered with OK.
    cancelBoxes_ = c.cancel;
    SelectOnly({target});
    Command(57637);
    cancelBoxes_ = false;
    // The blocked folder must not bring up this text as well, or the run answered with OK would
    // count 2.
    EXPECT_EQ(Shown(7058), 1) << "the missing folder is asked about";
    // "b-gone" is left out, as the test itself took it from the server.
    for (const std::string folder : {"a-first", "c-blocked", "d-last"}) {
      const bool fetched = std::find(c.fetched.begin(), c.fetched.end(), folder) != c.fetched.end();
      const bool left = std::find(c.leftOnServer.begin(), c.leftOnServer.end(), folder) != c.leftOnServer.end();
      EXPECT_EQ(fs::exists(local_.path() + "/target/" + folder + "/a.html"), fetched) << folder;
      EXPECT_EQ(fs::exists(ServerPath(folder)), left) << folder;
    }
    boxes_.clear();
  }
  // The target is not the site's local folder, so a fetch must leave that setting untouched, after
  // a stopped run as well as a finished one.
  EXPECT_EQ(site->m_LocalDirectory, PasteLocal(local_.path() + "/site") + u"\\");
}

// The clipboard mixes disk and server items, and the paste has to take them one after another
// instead of all of one kind first. Server items are deleted only after the last item, so a stop
// halfway leaves even the fetched ones on the server.
TEST_F(PasteAndDropTest, AMixedCutIsPastedInClipboardOrderAndLeavesTheServerOnlyWhenItRanToItsEnd) {
  AddServer(u"Files", false);
  struct Case {
    const char* what;
    bool secondLocalBlocked;  // a file of its name waits in the target: 7017, answered Cancel
  };
  for (const Case& c : {Case{"run to its end", false}, Case{"stopped at the second local file", true}}) {
    SCOPED_TRACE(c.what);
    // The finished run empties the server of both folders, so every case starts from a cleared
    // one.
    fs::remove_all(ServerPath(""));
    // Folders of their own: the tree remembers the first case's.
    const std::string src = local_.path() + "/src-" + std::to_string(c.secondLocalBlocked);
    const std::string dest = local_.path() + "/dest-" + std::to_string(c.secondLocalBlocked);
    PasteWriteFile(ServerPath("s1/a.html"), "s1");
    PasteWriteFile(ServerPath("s2/a.html"), "s2");
    PasteWriteFile(src + "/l1.html", "l1");
    PasteWriteFile(src + "/l2.html", "l2");
    fs::create_directories(dest);
    // The local move does not replace an existing file, so this one makes the third of the four
    // items fail.
    if (c.secondLocalBlocked) PasteWriteFile(dest + "/l2.html", "waiting");
    ShowServer(u"Files");
    const CString srcKey = ShowLocalFolder(src);
    const CString destKey = ShowLocalFolder(dest);
    SelectOnly({srcKey + u"\\l1.html", PasteServerKey(u"Files", u"s1"), srcKey + u"\\l2.html",
                PasteServerKey(u"Files", u"s2")});
    Command(57635);
    // The clipboard holds the rows in the tree's order; the paste takes its order.
    ASSERT_EQ(view_->clipboardKeys.size(), 4u);
    // In the clipboard a server folder is written with a slash at its end and without the prefix
    // of the tree's keys. The local paths below leave that prefix out as well.
    const CString s1 = CString(kServerMarker) + u"Files\\s1/";
    const CString s2 = CString(kServerMarker) + u"Files\\s2/";
    // Local and server items take turns, so a paste that gathered them by kind would show in what
    // the stopped run leaves behind.
    std::vector<CString> reordered = {PasteLocal(src) + u"\\l1.html", s1, PasteLocal(src) + u"\\l2.html", s2};
    std::vector<CString> cut = view_->clipboardKeys;
    std::sort(cut.begin(), cut.end());
    view_->clipboardKeys = reordered;
    std::sort(reordered.begin(), reordered.end());
    // Only the order may differ from what Cut stored. If the forms of the keys differed, the paste
    // would be tested with items that the command does not make.
    ASSERT_EQ(cut, reordered);
    // Set in both cases; in the first one no box for a failed local move appears, so there is
    // nothing of that kind to cancel.
    cancelBoxes_ = true;
    SelectOnly({destKey});
    Command(57637);
    cancelBoxes_ = false;
    // The first file has moved before the stop and is not moved back.
    EXPECT_EQ(PasteReadFile(dest + "/l1.html"), "l1");
    EXPECT_EQ(PasteReadFile(dest + "/s1/a.html"), "s1") << "the server folder between the local files";
    // The order is l1, s1, l2, s2. The stop at l2 comes after s1 was fetched and before s2 is
    // begun.
    EXPECT_EQ(fs::exists(dest + "/s2"), !c.secondLocalBlocked) << "nothing after the stop";
    EXPECT_EQ(fs::exists(src + "/l2.html"), c.secondLocalBlocked);
    EXPECT_EQ(Shown(7017), c.secondLocalBlocked ? 1 : 0);
    EXPECT_EQ(fs::exists(ServerPath("s1")), c.secondLocalBlocked) << "a stopped paste keeps the cut on the server";
    EXPECT_EQ(fs::exists(ServerPath("s2")), c.secondLocalBlocked);
    // The site operation has to end on the cancelled way out too, or the next one would be
    // refused.
    EXPECT_FALSE(window_.busy);
    boxes_.clear();
  }
}

// Three server rows are copied: one cloaked, one deleted before the paste, one plain. The missing
// one must not keep the others from being fetched.
TEST_F(PasteAndDropTest, CopiedServerRowsAreLookedUpBeforeTheyAreFetchedAndACloakedRowIsFetchedAllTheSame) {
  CSiteInfo* site = AddServer(u"Files", false);
  site->m_CloakingEnabled = true;
  site->m_CloakedDirs = {CString(u"private/")};
  PasteWriteFile(ServerPath("private/p.html"), "private");
  PasteWriteFile(ServerPath("gone.html"), "gone");
  PasteWriteFile(ServerPath("kept.html"), "kept");
  fs::create_directories(local_.path() + "/into");
  ShowServer(u"Files");
  const CString into = ShowLocalFolder(local_.path() + "/into");
  const int cloaked = RowOf(PasteServerKey(u"Files", u"private"));
  ASSERT_GE(cloaked, 0);
  // Makes sure that the row counts as cloaked; otherwise the fetch below would say nothing about
  // cloaking.
  ASSERT_TRUE(view_->ItemOf(cloaked)->cloaked);
  SelectOnly({PasteServerKey(u"Files", u"private"), PasteServerKey(u"Files", u"gone.html"),
              PasteServerKey(u"Files", u"kept.html")});
  Command(57634);
  // Deleted after the copy, so the tree still has the row and only a fresh look at the server can
  // tell that the file is gone.
  fs::remove(ServerPath("gone.html"));
  SelectOnly({into});
  Command(57637);
  EXPECT_EQ(PasteReadFile(local_.path() + "/into/private/p.html"), "private") << "the row asked for is fetched";
  // The bypass must be over once the paste returns, or later transfers would pass over the
  // cloaking as well.
  EXPECT_FALSE(IsCloakingBypassed()) << "only for that fetch";
  EXPECT_EQ(Shown(7058), 1) << "the file gone from the server's listing";
  EXPECT_FALSE(fs::exists(local_.path() + "/into/gone.html"));
  EXPECT_EQ(PasteReadFile(local_.path() + "/into/kept.html"), "kept");
}

// The steps build on one another in the same folder: the refused paste, the cut onto itself, the
// duplicate, the restricted drops and at last the plain drop. A step put in between changes what
// the later counts find.
TEST_F(PasteAndDropTest, LocalPastesRefuseOwnSubfoldersDuplicateAfterCopyAndHonourRestrictions) {
  PasteWriteFile(local_.path() + "/box/inner/x.html", "x");
  PasteWriteFile(local_.path() + "/box/page.html", "page");
  PasteWriteFile(local_.path() + "/box/_notes/page.html.qno", "note");
  const CString box = ShowLocalFolder(local_.path() + "/box");
  Expand(box + u"\\inner");
  const CString inner = box + u"\\inner";

  // A folder onto its own subfolder.
  SelectOnly({box});
  Command(57635);
  SelectOnly({inner});
  Command(57637);
  // The refusal has a text of its own, apart from the one for a move that failed.
  EXPECT_EQ(Shown(7018), 1);
  EXPECT_TRUE(fs::exists(local_.path() + "/box/inner/x.html"));
  EXPECT_FALSE(fs::exists(local_.path() + "/box/inner/box"));

  // A cut onto its own folder does nothing; a copy makes a unique duplicate.
  SelectOnly({box + u"\\page.html"});
  Command(57635);
  SelectOnly({box});
  Command(57637);
  // The three entries are the subfolder, the page and the notes folder. A fourth would mean that
  // the cut had made a duplicate.
  EXPECT_EQ(std::distance(fs::directory_iterator(local_.path() + "/box"), fs::directory_iterator()), 3);
  SelectOnly({box + u"\\page.html"});
  Command(57634);
  SelectOnly({box});
  Command(57637);
  int copies = 0;
  // The name of the duplicate is not fixed here. It is found as the one .html file other than
  // page.html, and its design note must carry the same new name with .qno after it.
  for (const auto& entry : fs::directory_iterator(local_.path() + "/box"))
    if (entry.path().filename() != "page.html" && entry.path().extension() == ".html") {
      ++copies;
      EXPECT_EQ(PasteReadFile(entry.path().string()), "page");
      EXPECT_EQ(PasteReadFile(local_.path() + "/box/_notes/" + entry.path().filename().string() + ".qno"), "note");
    }
  EXPECT_EQ(copies, 1);

  // NoCopy rows are never dropped; NoNewChildren targets take nothing.
  PasteWriteFile(local_.path() + "/free.html", "free");
  const CString other = ShowLocalFolder(local_.path() + "/box/inner");
  struct Case {
    const char* what;
    bool noCopy;
    bool noNewChildren;
  };
  // Each round sets one restriction, on the dragged row or on the target, and tries the same drop,
  // which must leave the disk as it was.
  for (const Case& c : {Case{"no copy", true, false}, Case{"no new children", false, true}}) {
    SCOPED_TRACE(c.what);
    const int row = RowOf(box + u"\\page.html");
    const int target = RowOf(other);
    ASSERT_GE(row, 0);
    ASSERT_GE(target, 0);
    if (c.noCopy) SetNoCopy(view_->ItemOf(row));
    if (c.noNewChildren) SetNoNewChildren(view_->ItemOf(target));
    SelectOnly({box + u"\\page.html"});
    // Zero makes the drop a move. It stays so for the unrestricted drop after the loop, where the
    // page has to leave its old folder.
    view_->dropCopies = 0;
    view_->DropOnRow(view_->Tree()->m_hWnd, target);
    EXPECT_TRUE(fs::exists(local_.path() + "/box/page.html"));
    EXPECT_FALSE(fs::exists(local_.path() + "/box/inner/page.html"));
    // The restriction is taken back before the next round, so that a refused drop can have only
    // one cause.
    view_->ItemOf(RowOf(box + u"\\page.html"))->limits->noCopy = 0;
    // In the first round nothing has been restricted on the target, so its limits are used only if
    // there are any.
    if (SiteTreeItemLimits* limits = view_->ItemOf(RowOf(other))->limits) limits->noNewChildren = 0;
  }
  // Without them the drop moves the page with its design note, and its row.
  SelectOnly({box + u"\\page.html"});
  // The very drop refused twice above now goes through, which shows that the restrictions alone
  // had held it back.
  view_->DropOnRow(view_->Tree()->m_hWnd, RowOf(other));
  EXPECT_EQ(PasteReadFile(local_.path() + "/box/inner/page.html"), "page");
  EXPECT_EQ(PasteReadFile(local_.path() + "/box/inner/_notes/page.html.qno"), "note");
  EXPECT_FALSE(fs::exists(local_.path() + "/box/page.html"));
  EXPECT_FALSE(fs::exists(local_.path() + "/box/_notes/page.html.qno"));
  EXPECT_GE(RowOf(other + u"\\page.html"), 0);
  EXPECT_LT(RowOf(box + u"\\page.html"), 0);
}

// The clipboard is filled by hand with disk paths whose folder was never shown, so no row can tell
// the paste whether an item is a file or a folder.
TEST_F(PasteAndDropTest, ClipboardItemsWithoutRowsAreReadFromTheDiskAndGoneOnesPassedOver) {
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut" : "copy");
    // Each round has folders of its own: "unshown-0" and "shown-0" for the copy, "unshown-1" and
    // "shown-1" for the cut.
    const std::string from = local_.path() + "/unshown-" + std::to_string(cut);
    const std::string to = local_.path() + "/shown-" + std::to_string(cut);
    PasteWriteFile(from + "/folder/inner.html", "inner");
    PasteWriteFile(from + "/page.html", "page");
    fs::create_directories(to);
    const CString target = ShowLocalFolder(to);
    // The last path was never written to the disk and stands for an item deleted since it went on
    // the clipboard.
    view_->clipboardKeys = {PasteLocal(from) + u"\\folder", PasteLocal(from) + u"\\page.html",
                            PasteLocal(from) + u"\\missing.html"};
    view_->clipboardCopy = !cut;
    view_->clipboardCut = cut;
    boxes_.clear();
    SelectOnly({target});
    Command(57637);
    EXPECT_EQ(PasteReadFile(to + "/folder/inner.html"), "inner");
    EXPECT_EQ(PasteReadFile(to + "/page.html"), "page");
    EXPECT_EQ(fs::exists(from + "/page.html"), !cut);
    EXPECT_EQ(fs::exists(from + "/folder"), !cut);
    EXPECT_FALSE(fs::exists(to + "/missing.html"));
    // This differs from a missing server item, which is asked about with a box of its own.
    EXPECT_TRUE(boxes_.empty()) << "an item gone from the disk is passed over quietly";
    EXPECT_GE(RowOf(target + u"\\page.html"), 0) << "the target folder shows what came";
  }
}

// The disk is full of nothing but two files of one name. The move gives up rather than replace the
// one in the target, so both texts must survive.
TEST_F(PasteAndDropTest, ACutNeverReplacesAFileOfTheSameNameInTheTarget) {
  PasteWriteFile(local_.path() + "/from/same.html", "moved");
  PasteWriteFile(local_.path() + "/to/same.html", "kept");
  const CString from = ShowLocalFolder(local_.path() + "/from");
  const CString to = ShowLocalFolder(local_.path() + "/to");
  SelectOnly({from + u"\\same.html"});
  Command(57635);
  SelectOnly({to});
  Command(57637);
  EXPECT_EQ(Shown(7017), 1);
  EXPECT_EQ(PasteReadFile(local_.path() + "/to/same.html"), "kept");
  EXPECT_EQ(PasteReadFile(local_.path() + "/from/same.html"), "moved");
  EXPECT_GE(RowOf(from + u"\\same.html"), 0) << "the row stays with its file";
}

// The picture of a cut row is changed in the tree only. The second cut takes over the clipboard,
// so the first row is no longer cut and must look as it did before.
TEST_F(PasteAndDropTest, ASecondCutGivesTheFirstCutRowItsPictureBack) {
  PasteWriteFile(local_.path() + "/from/a.html", "a");
  PasteWriteFile(local_.path() + "/from/b.html", "b");
  const CString from = ShowLocalFolder(local_.path() + "/from");
  const int first = RowOf(from + u"\\a.html");
  ASSERT_GE(first, 0);
  // The rows of this window carry no file icons; give both one.
  for (const char16_t* name : {u"\\a.html", u"\\b.html"}) view_->ItemOf(RowOf(from + name))->imageId = 1;
  const int picture = view_->GetItemImage(first);
  // Set by hand because the icon was given after the row was made. The tree then holds the picture
  // that the later comparison expects to see again.
  view_->Tree()->SetImage(first, picture);
  SelectOnly({from + u"\\a.html"});
  Command(57635);
  ASSERT_NE(view_->Tree()->GetImage(first), picture) << "a cut row shows as cut";
  SelectOnly({from + u"\\b.html"});
  Command(57635);
  EXPECT_EQ(view_->Tree()->GetImage(first), picture);
  EXPECT_NE(view_->Tree()->GetImage(RowOf(from + u"\\b.html")), picture);
}

// A local move has to carry the rows below the folder as well, with new keys at every depth and
// with their expansion kept.
TEST_F(PasteAndDropTest, AnExpandedLocalFolderCutIntoAnotherKeepsItsRowsOpenUnderTheirNewKeys) {
  PasteWriteFile(local_.path() + "/work/old/sub/deep.html", "deep");
  fs::create_directories(local_.path() + "/work/new");
  const CString work = ShowLocalFolder(local_.path() + "/work");
  Expand(work + u"\\old");
  Expand(work + u"\\old\\sub");
  // The target is open too, so the moved rows land under a parent whose children are listed.
  Expand(work + u"\\new");
  SelectOnly({work + u"\\old"});
  Command(57635);
  SelectOnly({work + u"\\new"});
  Command(57637);
  EXPECT_EQ(PasteReadFile(local_.path() + "/work/new/old/sub/deep.html"), "deep");
  const int sub = RowOf(work + u"\\new\\old\\sub");
  const int deep = RowOf(work + u"\\new\\old\\sub\\deep.html");
  ASSERT_GE(sub, 0);
  ASSERT_GE(deep, 0);
  EXPECT_EQ(view_->Tree()->GetParentIndex(deep), sub);
  // Two steps up from "sub": first to the moved "old", then to "new".
  EXPECT_EQ(view_->Tree()->GetParentIndex(view_->Tree()->GetParentIndex(sub)), RowOf(work + u"\\new"));
  EXPECT_TRUE(view_->Tree()->IsExpanded(sub));
  EXPECT_TRUE(view_->IsExpandedKey(sub));
  EXPECT_LT(RowOf(work + u"\\old"), 0);
}

// GetRemoteClipboardInto is called directly, with a second tree as partner that holds the
// clipboard. First comes a copy, then a cut for which the partner is asked to delete the fetched
// rows.
TEST_F(PasteAndDropTest, TheServerTreesCopiedRowsAreFetchedInOrderAndGoneOnesSkipped) {
  CSiteInfo* site = AddServer(u"Files", false);
  PasteWriteFile(ServerPath("one.html"), "one");
  PasteWriteFile(ServerPath("two/inner.html"), "inner");
  fs::create_directories(local_.path() + "/into");
  auto* remote = new DeletingPartner;
  ASSERT_TRUE(remote->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 480}, frame_, 2));
  remote->ShowBrowserRoot(u"ftp://Files");
  view_->SetPartner(remote);
  // The key in the middle has no row in the server tree. It is passed over without a box, which
  // the count of 1 near the end covers too, as the boxes are not cleared in between.
  remote->clipboardKeys = {PasteServerKey(u"Files", u"two"), PasteServerKey(u"Files", u"no-row.html"),
                           PasteServerKey(u"Files", u"one.html")};
  remote->clipboardCopy = true;
  // The target is given with the prefix of the tree's keys here and as a plain disk path further
  // down; both forms must work.
  EXPECT_EQ(view_->GetRemoteClipboardInto(CString(kFileBrowserPrefix) + PasteLocal(local_.path() + "/into"), site), 0);
  EXPECT_EQ(PasteReadFile(local_.path() + "/into/one.html"), "one");
  EXPECT_EQ(PasteReadFile(local_.path() + "/into/two/inner.html"), "inner");
  EXPECT_FALSE(fs::exists(local_.path() + "/into/no-row.html"));
  // The folder comes before the file in the clipboard, so its content must not be newer. Equal
  // times are allowed, as two quick writes can get the same stamp.
  EXPECT_LE(fs::last_write_time(local_.path() + "/into/two/inner.html"),
            fs::last_write_time(local_.path() + "/into/one.html"))
      << "in the clipboard's order";
  EXPECT_TRUE(fs::exists(ServerPath("one.html"))) << "a copy stays on the server";
  EXPECT_EQ(view_->GetRemoteClipboardInto(PasteLocal(local_.path() + "/into"), nullptr), 0) << "no site, nothing";

  // A cut, inside the site operation of the paste: the cut folder is
  // fetched, then the server tree is asked to delete it in an operation of
  // its own; the missing file is asked about and stays out of the delete.
  PasteWriteFile(ServerPath("cut/inner.html"), "cut");
  fs::create_directories(local_.path() + "/cut-into");
  // Shown again so that the folder just written gets a row.
  remote->ShowBrowserRoot(u"ftp://Files");
  remote->clipboardKeys = {PasteServerKey(u"Files", u"cut"), PasteServerKey(u"Files", u"one.html")};
  remote->clipboardCopy = false;
  remote->clipboardCut = true;
  // Deleted after the listing, so it has a row but no file. That is the case that is asked about,
  // unlike a key without a row.
  fs::remove(ServerPath("one.html"));
  {
    // Plays the part of the paste that runs around the fetch. The site window refuses a second
    // operation while this one is on, so the partner's delete can start only if it is left for
    // that time and entered again afterwards.
    SiteOperationScope paste;
    ASSERT_TRUE(paste.Entered());
    EXPECT_EQ(view_->GetRemoteClipboardInto(PasteLocal(local_.path() + "/cut-into"), site), 0);
    EXPECT_TRUE(window_.busy) << "the paste's operation again";
  }
  EXPECT_EQ(PasteReadFile(local_.path() + "/cut-into/cut/inner.html"), "cut");
  EXPECT_EQ(remote->deleted, std::vector<CString>{PasteServerKey(u"Files", u"cut")}) << "only the fetched row";
  EXPECT_TRUE(remote->entered) << "the paste's operation made way for the delete";
  EXPECT_EQ(Shown(7058), 1);
  // The scope has ended, so the operation that was entered again must have been left exactly as
  // the first one was.
  EXPECT_FALSE(window_.busy);
  // The partner is let go before TearDown destroys the frame that holds both trees.
  view_->SetPartner(nullptr);
}

// The source lies in shared memory, on Linux normally a file system of its own, so a plain rename
// fails and the move falls back to copying and deleting.
TEST_F(PasteAndDropTest, ACutAcrossFileSystemsCopiesThenDeletesOnlyWhatWasCopied) {
  pl::ScratchFolder shared("ql-paste-other");
  std::error_code error;
  const fs::path memory = "/dev/shm";
  if (!fs::is_directory(memory, error)) GTEST_SKIP() << "no second file system";
  // The process id in the name keeps two runs at the same time apart. This folder is not a scratch
  // folder, so the test removes it itself, before and after.
  const std::string source = (memory / ("ql-paste-" + std::to_string(getpid()))).string();
  fs::remove_all(source);
  PasteWriteFile(source + "/moved/a.html", "a");
  PasteWriteFile(source + "/moved/deep/b.html", "b");
  PasteWriteFile(source + "/single.html", "single");
  PasteWriteFile(shared.path() + "/outside/kept.html", "kept");
  // The link points outside the moved folder. Walking into it would copy, and then delete, files
  // that do not belong to the move.
  fs::create_directory_symlink(shared.path() + "/outside", source + "/moved/link");
  // A socket cannot be read, so it is skipped and stays.
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = source + "/moved/socket";
  // One byte less than the field is copied, so the zero at the end from the initialisation stays
  // in place.
  socketPath.copy(address.sun_path, sizeof(address.sun_path) - 1);
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  fs::create_directories(local_.path() + "/dest");
  const CString from = ShowLocalFolder(source);
  const CString dest = ShowLocalFolder(local_.path() + "/dest");

  // A single file comes first, through the commands, to show that the row follows after a copy
  // just as it does after a rename.
  SelectOnly({from + u"\\single.html"});
  Command(57635);
  SelectOnly({dest});
  Command(57637);
  EXPECT_EQ(PasteReadFile(local_.path() + "/dest/single.html"), "single");
  EXPECT_FALSE(fs::exists(source + "/single.html"));
  EXPECT_GE(RowOf(dest + u"\\single.html"), 0) << "the row followed its file";

  // Starts as false so that the true found later must have been set by the call.
  bool keepGoing = false;
  // Called directly to see both results. The socket cannot be copied, so the answer is false
  // although the other entries went; the loop over the folder goes on after a failure. The folder
  // "deep" is emptied and removed, while "moved" stays because it still holds the socket.
  EXPECT_FALSE(view_->MoveLocalFile(u"moved", PasteLocal(source + "/moved"), PasteLocal(local_.path() + "/dest/moved"),
                                    true, keepGoing));
  EXPECT_TRUE(keepGoing);
  // One box for the whole folder, not one for each entry that stayed.
  EXPECT_EQ(Shown(7017), 1);
  EXPECT_EQ(PasteReadFile(local_.path() + "/dest/moved/a.html"), "a");
  EXPECT_EQ(PasteReadFile(local_.path() + "/dest/moved/deep/b.html"), "b");
  EXPECT_FALSE(fs::exists(source + "/moved/a.html"));
  EXPECT_FALSE(fs::exists(source + "/moved/deep"));
  EXPECT_TRUE(fs::is_socket(socketPath)) << "the skipped entry stays in the source";
  EXPECT_TRUE(fs::is_symlink(local_.path() + "/dest/moved/link")) << "a link moves as a link";
  EXPECT_EQ(PasteReadFile(shared.path() + "/outside/kept.html"), "kept") << "never followed";
  close(sock);
  fs::remove_all(source);
}

// The same cut and paste as on the FTP server, now over SFTP, where the site logs in with a key
// instead of a password.
TEST_F(PasteAndDropTest, AServerFolderIsCutAndPastedIntoAnotherOnAnSftpServer) {
  QVVerIR::testing::SshTestServer sftp;
  pl::ScratchFolder keys("ql-paste-keys");
  PasteWriteFile(sftp.root() + "/www/from/page.html", "page");
  fs::create_directories(sftp.root() + "/www/to");
  CSiteInfo* site = AddServer(u"Secure", false);
  // AddServer has filled in the FTP server's values. They are replaced before ShowServer lists the
  // site for the first time, so the first connection already uses SFTP.
  CRemoteAccess& access = site->m_RemoteAccess;
  access.m_UseSFTP = true;
  access.m_Host = PasteWide("127.0.0.1:" + std::to_string(sftp.port()));
  access.m_User = PasteWide(QVVerIR::testing::SshTestServer::user());
  access.m_Password.Empty();
  // A full path on the disk, unlike the "www" of the FTP server, which is relative to that
  // server's root.
  access.m_RemoteDirectory = PasteWide(sftp.root() + "/www/");
  // The known hosts go to a file in the scratch folder, so the test neither needs nor changes the
  // user's own. The key hash given beside it lets the test server's host key be accepted without a
  // question.
  access.m_ChannelOptions = {{"known_hosts_file", keys.path() + "/known_hosts"},
                             {"ssh_private_key", sftp.clientKey()},
                             {"accept_hostkey_hash", sftp.hostKeyHash()}};
  ShowServer(u"Secure");
  ASSERT_GE(RowOf(PasteServerKey(u"Secure", u"from")), 0) << sftp.kind();
  SelectOnly({PasteServerKey(u"Secure", u"from")});
  Command(57635);
  SelectOnly({PasteServerKey(u"Secure", u"to")});
  Command(57637);
  EXPECT_EQ(PasteReadFile(sftp.root() + "/www/to/from/page.html"), "page");
  EXPECT_FALSE(fs::exists(sftp.root() + "/www/from"));
  EXPECT_GE(RowOf(PasteServerKey(u"Secure", u"to\\from")), 0);
  // The moved folder was not open before, so its page gets a row only by being listed at the new
  // place.
  Expand(PasteServerKey(u"Secure", u"to\\from"));
  EXPECT_GE(RowOf(PasteServerKey(u"Secure", u"to\\from\\page.html")), 0);
}

}  // namespace
