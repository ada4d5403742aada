/*
 * Checks the path and URL converters, the relative link maker and the copying of a file with its
 * design note. Conversions and links run from tables, where SCOPED_TRACE gives the number of a
 * failing row, and the files those tables name are never created. The drive Z test and the copy
 * tests work on real files in scratch folders, the latter with drive C mapped to theirs. Tests
 * that set a global hook or slot clear it again, so that later tests start without it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/choosers/file_urls.h"
#include "shell/controls/choosers/relative_links.h"

namespace {

// The program's two converter pairs must agree on every form pages hold.
struct ConversionCase {
  const char16_t* path;
  const char16_t* url;
  bool urlToPath;  // the URL reads back as the path
  bool pathToURL;  // the path writes as the URL
};

constexpr ConversionCase kConversions[] = {
    {u"C:\\a\\b.gif", u"file:///C|/a/b.gif", true, true},
    {u"C:\\a\\b.gif", u"file://localhost/C|/a/b.gif", true, false},
    {u"C:\\x", u"FILE:///C|/x", true, false},
    {u"C:\\site\\a b.gif", u"file:///C|/site/a b.gif", true, true},
    {u"file:///D|/already.gif", u"file:///D|/already.gif", false, true},
    {u"C:\\caf\u00e9\\\ufb01le.gif", u"file:///C|/caf\u00e9/\ufb01le.gif", true, true},
};

TEST(FileURLConversion, BothConverterPairsShareOneTable) {
  int index = 0;
  for (const ConversionCase& entry : kConversions) {
    SCOPED_TRACE(index++);
    CString url;
    CString path;
    if (entry.pathToURL) {
      LocalPathToFileURL(entry.path, url);
      EXPECT_EQ(url, entry.url);
      // The second converter writes into the same variable and must reach the same text as the
      // first.
      PathToFileURL(entry.path, url);
      EXPECT_EQ(url, entry.url);
    }
    if (entry.urlToPath) {
      FileURLToLocalPath(entry.url, path, FALSE);
      EXPECT_EQ(path, entry.path);
      URLToPath(entry.url, path);
      EXPECT_EQ(path, entry.path);
    }
  }
}

TEST(FileURLConversion, QueriesSchemesAndComponents) {
  CString text;
  FileURLToLocalPath(u"file:///C|/a/b.gif?x=1", text, TRUE);
  EXPECT_EQ(text, u"C:\\a\\b.gif");
  // A text without a file prefix still has its slashes turned, while its colon stays.
  FileURLToLocalPath(u"http://host/a", text, FALSE);
  EXPECT_EQ(text, u"http:\\\\host\\a");

  struct {
    const char16_t* text;
    const char16_t* url;
  } const pathOrURL[] = {{u"", u""},
                         {u"C:", u"file:///C|"},
                         {u"\\\\server\\share\\a.htm", u"file://///server/share/a.htm"},
                         {u"C:\\a.htm", u"file:///C|/a.htm"},
                         {u"http://h/a.htm", u"http://h/a.htm"}};
  for (const auto& entry : pathOrURL) {
    PathOrURLToURL(entry.text, text);
    EXPECT_EQ(text, entry.url);
  }

  // The last row has neither a scheme nor a drive: it is copied as it stands, and no scheme is
  // supplied.
  const struct {
    const char16_t* address;
    const char16_t* url;
  } addresses[] = {{u"", u""},
                   {u"C:", u"file:///C|"},
                   {u"\\\\srv\\a.htm", u"file://///srv/a.htm"},
                   {u"C:\\a b.htm", u"file:///C|/a b.htm"},
                   {u"file:///C|/a.htm", u"file:///C|/a.htm"},
                   {u"www.example.test", u"www.example.test"}};
  for (const auto& entry : addresses) {
    AddressToURL(entry.address, text);
    EXPECT_EQ(text, entry.url) << pl::ToUtf8(std::u16string_view(entry.address));
  }

  EXPECT_EQ(PathToURLPath(u"C:\\a\\b"), u"C|/a/b");
  EXPECT_EQ(URLToLocalPath(u"file:///C|/a/b"), u"C:\\a\\b");
  EXPECT_EQ(URLToLocalPath(u"file://localhost/C|/a"), u"C:\\a");

  CString url = u"file:///C|/a/b/";
  // The final slash is not taken as the place to cut, so "b/" goes as a whole and "a" becomes the
  // last component.
  RemoveLastURLComponent(url);
  EXPECT_EQ(url, u"file:///C|/a");
  url = u"C|/a";
  RemoveLastURLComponent(url);
  EXPECT_EQ(url, u"C|");
  // The component's colon is written as "|" on the way in.
  AppendURLComponent(url, u"D:x");
  EXPECT_EQ(url, u"C|/D|x");
  url = u"a//";
  // One slash goes and the other stays.
  RemoveTrailingSlash(url);
  EXPECT_EQ(url, u"a/");

  // Seven is the five characters of "http:" plus two slashes, the place where the host begins.
  EXPECT_EQ(URLPathStart(u"http://host/a"), 7);
  EXPECT_EQ(URLPathStart(u"plain/a"), 0);
  CString component;
  // The index 3 lies just past "C:\", ready to be passed to the next call.
  EXPECT_EQ(FirstPathComponent(u"C:\\a\\b", component), 3);
  EXPECT_EQ(component, u"C:");
  EXPECT_EQ(NextPathComponent(u"C:\\a\\b", 5, component), -1);
  EXPECT_EQ(component, u"b");
  EXPECT_EQ(NextURLComponent(u"a/bc/d", 2, component), 5);
  EXPECT_EQ(component, u"bc");

  EXPECT_EQ(PrefixURLScheme(u"ftp", u"h/a"), u"ftp://h/a");
  EXPECT_EQ(PrefixURLSchemeFile(u"FILE", u"C|/a"), u"FILE:///C|/a");
  EXPECT_TRUE(IsFTPURL(u"FTP://h"));
  EXPECT_TRUE(IsHTTPURL(u"Http://h"));
  EXPECT_FALSE(IsHTTPURL(u"https://h"));
  EXPECT_TRUE(IsHTTPSURL(u"https://h"));
}

// The scratch path belongs to no mapped drive here, so it is shown under drive Z. The space in the
// name has to survive both directions unescaped.
TEST(FileURLConversion, PosixPathRoundTripsThroughDriveZ) {
  pl::ScratchFolder scratch("file-urls");
  const std::string native = scratch.Write("a b.gif", "GIF");
  CString url;
  LocalPathToFileURL(CString(pl::FromNative(native)), url);
  EXPECT_EQ(url.Left(10), u"file:///Z|");
  CString path;
  FileURLToLocalPath(url, path, FALSE);
  std::string back;
  // Zero means success; the comparison below needs the path this fills in, hence the assertion.
  ASSERT_EQ(pl::ToNative(path.View(), pl::PathLookup::kExisting, back), 0u);
  EXPECT_EQ(back, native);
}

// The link is checked for every code, since a target that cannot be made relative is still handed
// back in it.
struct LinkCase {
  const char16_t* target;
  int mode;
  int code;
  const char16_t* link;
};

TEST(RelativeLinks, FromAPageFolderInsideTheSite) {
  const CString root = u"file:///C|/site/";
  const CString folder = u"file:///C|/site/pages/";
  // From site/pages/ one step up reaches site/, which gives "../img/a.gif"; relative to the root
  // the same file is "/img/a.gif". Targets outside the root come back whole. The slash inside
  // "?size=2&x=/y" must not be read as a folder. Mode 7 is none of the known modes, and its target
  // is copied and reported as made.
  const LinkCase cases[] = {
      {u"file:///C|/site/img/a.gif", kRelativeToDocument, kLinkMade, u"../img/a.gif"},
      {u"file:///C|/site/img/a.gif", kRelativeToRoot, kLinkMade, u"/img/a.gif"},
      {u"C:\\site\\img\\a.gif", kRelativeToDocument, kLinkMade, u"../img/a.gif"},
      {u"file:///C|/site/pages/sub/b.htm", kRelativeToDocument, kLinkMade, u"sub/b.htm"},
      {u"file:///D|/x.gif", kRelativeToDocument, kLinkOutsideRoot, u"file:///D|/x.gif"},
      {u"file:///D|/x.gif", kRelativeToRoot, kLinkOutsideRoot, u"file:///D|/x.gif"},
      {u"file:///C|/site", kRelativeToDocument, kLinkMade, u"../"},
      {u"file:///C|/site/img/a.gif?size=2&x=/y", kRelativeToDocument, kLinkMade, u"../img/a.gif?size=2&x=/y"},
      {u"file:///C|/site/img/a.gif?q", kRelativeToRoot, kLinkMade, u"/img/a.gif?q"},
      // Stored case decides: a server that tells case apart must find the file.
      {u"file:///C|/Site/img/a.gif", kRelativeToRoot, kLinkOutsideRoot, u"file:///C|/Site/img/a.gif"},
      {u"file:///C|/site/Pages/a.gif", kRelativeToDocument, kLinkMade, u"../Pages/a.gif"},
      {u"", kRelativeToDocument, kLinkMade, u""},
      {u"file:///C|/site/a.gif", 7, kLinkMade, u"file:///C|/site/a.gif"},
  };
  int index = 0;
  for (const LinkCase& entry : cases) {
    SCOPED_TRACE(index++);
    CString link;
    EXPECT_EQ(MakeRelativeLinkPath(folder, root, entry.target, link, entry.mode, TRUE), entry.code);
    EXPECT_EQ(link, entry.link);
  }
}

TEST(RelativeLinks, MissingFoldersAndThePreference) {
  CString link;
  // Without a site root there is nothing to be relative to, so the target is returned in full.
  EXPECT_EQ(MakeRelativeLinkPath(u"file:///C|/p/", u"", u"file:///C|/a.gif", link, kRelativeToRoot, TRUE),
            kLinkNoSiteRoot);
  EXPECT_EQ(link, u"file:///C|/a.gif");
  // A folder of just "/" counts as no document folder.
  EXPECT_EQ(MakeRelativeLinkPath(u"/", u"/", u"file:///C|/a.gif", link, kRelativeToDocument, TRUE),
            kLinkNoDocumentFolder);
  // MakeDocRelativePath reports a missing common folder here, because C and D share nothing above
  // the drive.
  EXPECT_EQ(MakeDocRelativePath(u"file:///C|/p/", u"", u"file:///D|/a.gif", link), kLinkNoCommonFolder);
  EXPECT_EQ(link, u"file:///D|/a.gif");
  // The folder is given without a closing slash, yet "q" counts as a folder: two steps up, past q
  // and p, lead to the drive's root.
  EXPECT_EQ(MakeDocRelativePath(u"file:///C|/p/q", u"", u"file:///C|/r/a.gif", link), kLinkMade);
  EXPECT_EQ(link, u"../../r/a.gif");

  // With no hook set, the preferred mode falls back to links relative to the document.
  EXPECT_EQ(MakeRelativeLinkPath(u"file:///C|/s/p/", u"file:///C|/s/", u"file:///C|/s/a.gif", link,
                                 kRelativeAsPreferred, TRUE),
            kLinkMade);
  EXPECT_EQ(link, u"../a.gif");
  SetLinkRelativeModeHook([] { return kRelativeToRoot; });
  MakeRelativeLinkPath(u"file:///C|/s/p/", u"file:///C|/s/", u"file:///C|/s/a.gif", link, kRelativeAsPreferred, TRUE);
  // The hook is global, so it is cleared before the checks that follow and before other tests run.
  SetLinkRelativeModeHook(nullptr);
  EXPECT_EQ(link, u"/a.gif");
}

// The slot returns numbers: 1 for a link that was made and 2 for a target outside the root, both
// non-zero. Zero comes back when there is no root and the target is on another drive.
TEST(RelativeLinks, TheFoundationSlotReadsNonZeroAsMade) {
  InstallRelativeLinkPathNeighbour();
  CString link;
  EXPECT_EQ(NeighbourMakeRelativeLinkPath(u"file:///C|/s/p/", u"file:///C|/s/", u"file:///C|/s/a.gif", link, 1, 0), 1);
  EXPECT_EQ(link, u"../a.gif");
  EXPECT_EQ(NeighbourMakeRelativeLinkPath(u"file:///C|/s/p/", u"file:///C|/s/", u"file:///D|/a.gif", link, 1, 0), 2);
  EXPECT_EQ(NeighbourMakeRelativeLinkPath(u"file:///C|/s/p/", u"", u"file:///D|/a.gif", link, 0, 0), 0);
  GetAppNeighbours().makeRelativeLinkPath = nullptr;
}

class CopyWithNotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    pl::MapDrive(u'C', scratch_.path());
  }
  // The hooks set by these tests refer to local counters, which are gone once a test returns, so
  // the hook is removed here.
  void TearDown() override {
    pl::SetMessageBoxHook(nullptr);
    pl::MapDrive(u'C', "");
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(scratch_ / name); }

  pl::ScratchFolder scratch_{"copy-notes"};
};

TEST_F(CopyWithNotesTest, NameWithoutExtensionTakesTheSourcesAndTheNoteGoesAlong) {
  scratch_.Write("src/a.gif", "GIF89a");
  scratch_.Write("src/_notes/a.gif.qno", "<note/>");
  // The destination folder has to be there before the copy; its _notes folder is created by the
  // copy itself.
  std::filesystem::create_directories(scratch_ / "site");
  CString destination = u"C:\\site\\b";
  ASSERT_TRUE(CopyFileWithNotes(u"C:\\src\\a.gif", destination));
  EXPECT_EQ(destination, u"C:\\site\\b.gif");
  EXPECT_EQ(pl::ScratchFolder::Read(scratch_ / "site/b.gif"), "GIF89a");
  EXPECT_EQ(pl::ScratchFolder::Read(scratch_ / "site/_notes/b.gif.qno"), "<note/>");
  // Of the name, 27 characters remain, the 26 letters and "0", so even ".gif" is cut off.
  EXPECT_EQ(DesignNotePath(u"C:\\d\\abcdefghijklmnopqrstuvwxyz0123.gif"),
            u"C:\\d\\_notes\\abcdefghijklmnopqrstuvwxyz0.qno");
}

TEST_F(CopyWithNotesTest, AnExistingFileOfTheNewNameIsReplacedOnlyOnYes) {
  scratch_.Write("src/a.gif", "new");
  scratch_.Write("site/b.gif", "old");
  // No comes first: it leaves "old" in place, so the round with yes still has a file to ask about.
  for (const int answer : {IDNO, IDYES}) {
    int asked = 0;
    pl::SetMessageBoxHook([&](const pl::MessageBoxRequest& request) {
      ++asked;
      EXPECT_EQ(request.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
      return answer;
    });
    // Set afresh in each round, because the call adds ".gif" to it and a name with an extension
    // raises no question.
    CString destination = u"C:\\site\\b";
    EXPECT_EQ(CopyFileWithNotes(u"C:\\src\\a.gif", destination), answer == IDYES);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pl::ScratchFolder::Read(scratch_ / "site/b.gif"), answer == IDYES ? "new" : "old");
  }
}

TEST_F(CopyWithNotesTest, AFailedCopyIsExplained) {
  int shown = 0;
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest& request) {
    ++shown;
    // The message puts ": " between the error number and its explanation.
    EXPECT_NE(request.text.find(u": "), std::u16string::npos);
    return IDOK;
  });
  // The name already has an extension, so the replace question cannot appear and the one box
  // counted is the failure report.
  CString destination = u"C:\\site\\b.gif";
  EXPECT_FALSE(CopyFileWithNotes(u"C:\\missing.gif", destination));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(Exists("site/b.gif"));
}

}  // namespace
