/*
 * Tests the naming of local draft files, the copying of inserted files and the placing of new
 * pages on real folders. The fixture supplies a folder site whose local and server sides are
 * inspected directly, so the tests look at files, design notes and lock owners as well as return
 * values. One test swaps the translator service for a recorder to see the order of steps around a
 * save.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SiteManager/drafts/draft_placement.h"
#include "SiteManager/drafts/drafts_test_fixture.h"
#include "SiteManager/drafts/local_files.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/commands/doc_command_services.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/uri.h"

namespace {

namespace fs = std::filesystem;

using DraftPlacement = DraftsTest;

// Scratch folders have native paths, while the functions under test take Windows ones.
CString Windows(const std::string& native) { return CString(pl::FromNative(native)); }

TEST(LocalDraftFiles, NamesNotYetTakenAndNotePaths) {
  pl::ScratchFolder folder("ql-unique");
  // The folder "d" is not made by the test; the file found at the end shows that the call creates
  // it.
  const CString base = Windows(folder.path()) + u"\\d\\a";
  EXPECT_EQ(CreateUniqueFile(base, CString(u".htm"), false, false), base + u".htm");
  // The first call left a.htm on disk, so the same request now has to take a number.
  EXPECT_EQ(CreateUniqueFile(base, CString(u".htm"), false, false), base + u"_000.htm");
  // The last argument puts "temp" behind the name, and the number is added at once although no
  // such file exists yet.
  EXPECT_EQ(CreateUniqueFile(base, CString(u".htm"), false, true), base + u"temp_000.htm");
  // The third argument asks for a number in any case; a_000.htm was taken by the second call, so
  // the next one is 001.
  EXPECT_EQ(CreateUniqueFile(base, CString(u".htm"), true, false), base + u"_001.htm");
  EXPECT_TRUE(fs::exists(folder.path() + "/d/a_001.htm"));

  EXPECT_EQ(GetDesignNotePathForLocalFile(CString(u"C:\\site\\news\\page.htm")),
            CString(u"C:\\site\\news\\_notes\\page.htm.qno"));
  EXPECT_EQ(GetDesignNotePathForLocalFile(CString(u"page.htm")), CString(u"_notes\\page.htm.qno"));

  // The marker is removed only in this exact case and only when some name stands before it.
  // "(New).htm" stays, since nothing but the extension would be left.
  struct Marker {
    const char16_t* name;
    bool removed;
    const char16_t* after;
  } markers[] = {{u"about(New).html", true, u"about.html"},
                 {u"about(new).html", false, u"about(new).html"},
                 {u"(New).htm", false, u"(New).htm"},
                 {u"index(New)", true, u"index"}};
  for (const Marker& c : markers) {
    CString name(c.name);
    EXPECT_EQ(RemoveNewPageMarker(name), c.removed) << pl::ToUtf8(c.name);
    EXPECT_EQ(name, CString(c.after));
  }
  // The cut keeps the separator itself, and a text without one gets it appended: "abc" becomes
  // "abc/".
  struct Cut {
    const char16_t* text;
    const char16_t* after;
  } cuts[] = {{u"a/b/c", u"a/b/"}, {u"a/b/", u"a/b/"}, {u"abc", u"abc/"}};
  for (const Cut& c : cuts) {
    CString text(c.text);
    CutAfterLastChar(text, u'/');
    EXPECT_EQ(text, CString(c.after));
  }
}

TEST_F(DraftPlacement, InsertedFilesLandInAssetsTempUnderFreeNames) {
  pl::ScratchFolder outside("ql-insert");
  const CString photo = Windows(outside.Write("photo[2].jpg", "jpeg"));
  const CString page = server_->Web("p.htm");
  const CString first = CopyIntoAssetsTemp(photo, page, false);
  const CString second = CopyIntoAssetsTemp(photo, page, false);
  // Reserving takes a number like a real copy does, but leaves the file empty, as the empty read
  // of photo_001.jpg below shows.
  const CString reserved = CopyIntoAssetsTemp(photo, page, true);
  const std::string assets = server_->localFolder() + "AssetsTemp/";
  EXPECT_EQ(pl::ScratchFolder::Read(assets + "photo.jpg"), "jpeg");
  EXPECT_EQ(pl::ScratchFolder::Read(assets + "photo_000.jpg"), "jpeg");
  EXPECT_EQ(pl::ScratchFolder::Read(assets + "photo_001.jpg"), "");
  EXPECT_EQ(first.Right(9), CString(u"photo.jpg"));
  EXPECT_EQ(second.Right(13), CString(u"photo_000.jpg"));
  EXPECT_EQ(reserved.Left(8), CString(u"file:///"));
  // An address that belongs to no site has no assets folder, so the answer is empty.
  EXPECT_TRUE(CopyIntoAssetsTemp(photo, CString(u"http://nosite.test/p.htm"), false).IsEmpty());
  // The name is reserved before the copy fails, so the check that follows proves that the reserved
  // file was deleted again.
  EXPECT_TRUE(CopyIntoAssetsTemp(Windows(outside.path() + "/missing.jpg"), page, false).IsEmpty());
  EXPECT_FALSE(fs::exists(assets + "missing.jpg"));
  // An ordinary site gets a copy here too. The three calls above used up photo.jpg, 000 and 001,
  // which leaves 002.
  EXPECT_EQ(MakeFileReference(photo, page, false).Right(13), CString(u"photo_002.jpg"));
}

// A site made for files outside every defined site edits its files in
// place: an inserted file is referred to where it lies, never copied.
TEST_F(DraftPlacement, AnAutomaticSitesPagesReferToInsertedFilesWhereTheyLie) {
  CSiteInfo* site = SiteAt(0);
  CString root;
  ASSERT_TRUE(LocalPathToFileAddress(site->m_LocalDirectory, root));
  // The root address has to end in "/" because page names are appended to it directly.
  if (root.Right(1) != u"/") root += u"/";
  site->m_IsTemporary = true;
  site->m_RootURL = root;
  server_->WriteLocal("news/images/a.gif", "GIF89a");
  const CString picture = Windows(server_->localFolder() + "/news/images/a.gif");
  // The same picture seen from two folders: from news/ it lies in a subfolder, while from about/
  // the link first has to go up one level.
  EXPECT_EQ(pl::ToUtf8(MakeFileReference(picture, root + u"news/p.htm", false)), "images/a.gif");
  EXPECT_EQ(pl::ToUtf8(MakeFileReference(picture, root + u"about/p.htm", false)), "../news/images/a.gif");
  EXPECT_FALSE(fs::exists(server_->localFolder() + "/AssetsTemp"));
}

TEST_F(DraftPlacement, PlacingANewPageInItsOwnPlaceOnlyLocksIt) {
  const CString page = Draft("about.htm", Page("<p>a</p>"), u"new");
  // Set by hand so that the last check can show that placing removes it.
  ASSERT_TRUE(SetFileDesignNote(page, CString(note_keys::kUnplaced), CString(u"yes")));
  EXPECT_EQ(PlaceNewPage(page, page, false), page);
  EXPECT_EQ(LiveOwner(page), CString(u"Ann"));
  EXPECT_EQ(Note(page, note_keys::kHoldingLockFileURL), page);
  EXPECT_TRUE(Note(page, note_keys::kUnplaced).IsEmpty());
}

TEST_F(DraftPlacement, PlacingANewPageMovesDraftNoteAndMarkerAndReleasesTheOldLock) {
  const CString first = Draft("new/page.htm", Page("<img src=\"pic.gif\">"), u"new");
  // Placing the page where it is takes a lock on the first address, which gives the second placing
  // something to release.
  ASSERT_EQ(PlaceNewPage(first, first, false), first);
  const CString moved = server_->Web("news/story.htm");
  EXPECT_EQ(PlaceNewPage(first, moved, false), moved);
  EXPECT_FALSE(server_->LocalHas("new/page.htm"));
  EXPECT_FALSE(server_->LocalHas("new/page.htm.LCK"));
  EXPECT_TRUE(server_->LocalHas("news/story.htm.LCK"));
  // "pic.gif" meant new/pic.gif; from news/ the same file is "../new/pic.gif".
  EXPECT_TRUE(server_->ReadLocal("news/story.htm").find("../new/pic.gif") != std::string::npos)
      << server_->ReadLocal("news/story.htm");
  // Empties the cache so that the notes checked below are read from the moved note file.
  NotesCacheClear();
  EXPECT_EQ(Note(moved, note_keys::kCurrentState), CString(u"new"));
  EXPECT_EQ(Note(moved, note_keys::kHoldingLockFileURL), moved);
  EXPECT_TRUE(LiveOwner(first).IsEmpty());
  EXPECT_EQ(LiveOwner(moved), CString(u"Ann"));
}

// What the translators saw of a page being placed: whether they put their
// output in or took it out, whether the page's scripts were told to keep
// all markup, and whether the page had been written under its new name.
struct TranslatorCall {
  bool apply;
  bool markupKept;
  bool written;
  bool operator==(const TranslatorCall&) const = default;
};
// The service is set as a plain function pointer, which cannot carry state, so the recorder writes
// to globals. The test resets both before it installs the hook.
std::vector<TranslatorCall> g_translatorCalls;
std::string g_placedPath;

// Takes note of the suppression and of the target file at the moment of each call, since both have
// changed again by the time the test can look.
bool RecordTranslators(CorvelDoc*, bool apply, bool, bool) {
  g_translatorCalls.push_back({apply, IsTextOnlySettingSuppressed(), fs::exists(g_placedPath)});
  return true;
}

TEST_F(DraftPlacement, APlacedPageIsSavedUntranslatedAndTranslatedAgainAfterwards) {
  const CString page = Draft("new/page.htm", Page("<p>p</p>"), u"new");
  g_translatorCalls.clear();
  g_placedPath = server_->localFolder() + "/news/story.htm";
  DocumentCommandServices& services = GetDocumentCommandServices();
  auto* const former = services.runTranslators;
  services.runTranslators = &RecordTranslators;
  const CString placed = PlaceNewPage(page, server_->Web("news/story.htm"), false);
  // Put back before the first check, because a failing ASSERT leaves the test at once and would
  // keep the recorder installed for later tests.
  services.runTranslators = former;
  EXPECT_EQ(placed, server_->Web("news/story.htm"));
  // Saving may translate again on its own; what matters is the order.
  ASSERT_GE(g_translatorCalls.size(), 2u);
  // First call: output taken out, markup kept, nothing written yet. Last call: output put in, the
  // suppression still in force and the file present.
  EXPECT_EQ(g_translatorCalls.front(), (TranslatorCall{false, true, false}));
  EXPECT_EQ(g_translatorCalls.back(), (TranslatorCall{true, true, true}));
  EXPECT_FALSE(IsTextOnlySettingSuppressed());
}

TEST_F(DraftPlacement, ANameTakenOnTheServerIsRefusedBeforeAnythingMoves) {
  const CString page = Draft("draft.htm", Page("<p>d</p>"), u"new");
  server_->WriteServer("taken.htm", "<p>live</p>");
  // Holds a copy of the exception so that its code and address can be checked after the try block.
  // The code 0 stands when nothing was thrown.
  FSMException failure(0, CString());
  try {
    PlaceNewPage(page, server_->Web("taken.htm"), false);
    ADD_FAILURE() << "placed over a server file";
  } catch (const FSMException& thrown) {
    failure = thrown;
  }
  EXPECT_EQ(failure.code, kFSMLockRefused);
  EXPECT_EQ(failure.url, server_->Web("taken.htm"));
  EXPECT_TRUE(server_->LocalHas("draft.htm"));
  EXPECT_FALSE(server_->LocalHas("taken.htm"));
  // The conflict is found before the lock is asked for, so the refused name must have no owner.
  EXPECT_TRUE(LiveOwner(server_->Web("taken.htm")).IsEmpty());
}

TEST_F(DraftPlacement, ACaseOnlyRenameGoesThroughATemporaryName) {
  const CString page = Draft("Index.htm", Page("<p>i</p>"), u"new");
  const CString lower = server_->Web("index.htm");
  EXPECT_EQ(PlaceNewPage(page, lower, false), lower);
  EXPECT_EQ(server_->ReadLocal("index.htm"), Page("<p>i</p>"));
  // The temporary name is the old one with "temp_000" behind it; it must be gone after the second
  // move.
  EXPECT_FALSE(fs::exists(server_->localFolder() + "/Index.htmtemp_000"));
  EXPECT_EQ(LiveOwner(lower), CString(u"Ann"));
}

TEST_F(DraftPlacement, SmallQuestionsAboutDrafts) {
  Draft("a.htm", Page("<p>a</p>"));
  // Without the leading dot the answer is false even though a.htm is a draft; the next line shows
  // that case does not matter.
  EXPECT_FALSE(IsExtensionUsedByDrafts(CString(u"htm")));
  EXPECT_TRUE(IsExtensionUsedByDrafts(CString(u".HTM")));
  EXPECT_FALSE(IsExtensionUsedByDrafts(CString(u".php")));

  CRemoteAccess ftp;
  ftp.m_AccessType = kAccessFTP;
  ftp.m_User = u"ann";
  ftp.m_Password = u"secret";
  ftp.m_Host = u"ftp.example.test";
  ftp.m_RemoteDirectory = u"/www";
  // The password set above must not appear in the address, and the slash of "/www" must not be
  // doubled.
  EXPECT_EQ(GetSiteRootForDebugging(ftp), CString(u"ftp://ann@ftp.example.test/www"));
  CRemoteAccess dav;
  dav.m_AccessType = kAccessWebDAV;
  EXPECT_TRUE(GetSiteRootForDebugging(dav).IsEmpty());

  EXPECT_THROW(CurrentFolderScope(Windows(server_->localFolder() + "/nowhere")), FSMException);
  const CurrentFolderScope scope(Windows(server_->localFolder()));
  // The folder is given without a closing backslash, so this also checks that the scope adds one.
  EXPECT_EQ(scope.Resolve(CString(u"x\\y.htm")), Windows(server_->localFolder()) + u"\\x\\y.htm");
  EXPECT_EQ(scope.Resolve(CString(u"C:\\z.htm")), CString(u"C:\\z.htm"));

  EXPECT_FALSE(IsTextOnlySettingSuppressed());
  {
    SuppressTextOnlySetting suppress;
    EXPECT_TRUE(IsTextOnlySettingSuppressed());
  }
  EXPECT_FALSE(IsTextOnlySettingSuppressed());
}

TEST_F(DraftPlacement, StarterPagesAndTheLocalFoldersOfADraft) {
  std::string native;
  ASSERT_EQ(pl::ToNative((configFolder_ + u"Content\\StarterPages\\blue.htm").View(), pl::PathLookup::kLexical, native),
            0u);
  EXPECT_TRUE(IsStarterPage(CString(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(native).ToString()))));
  EXPECT_FALSE(IsStarterPage(server_->Web("blue.htm")));

  const CString page = Draft("news/p.htm", Page("<p>p</p>"));
  FileStateManager manager(page);
  CString folder, root, expectedRoot;
  GetLocalDraftFolders(manager, folder, root);
  ASSERT_TRUE(LocalPathToFileAddress(SiteAt(0)->m_LocalDirectory, expectedRoot));
  EXPECT_EQ(root, expectedRoot);
  // The draft folder has to lie inside the site root, and the next check shows that the page name
  // is cut off while the slash stays.
  EXPECT_EQ(folder.Left(root.GetLength()), root);
  EXPECT_EQ(folder.Right(6), CString(u"/news/"));
}

}  // namespace
