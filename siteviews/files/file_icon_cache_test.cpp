/*
 * Checks which keys get program pictures, when the shell is asked and what stays cached. The
 * fixture registers a blank document type for html and puts a counting function in the shell's
 * place, steered by two globals that SetUp resets before each test. The last test does without the
 * fixture and asks the platform's shell.
 */
#include "siteviews/files/file_icon_cache.h"

#include <gtest/gtest.h>

#include "engine/model/documents/document_types.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/icons.h"
#include "shell/app/prefs/helpers/helper_app_prefs.h"

namespace {

int shellCallsForIcons = 0;
bool shellKnowsTheType = true;

// The shell as the tests see it: a real icon for every path, counted.
HICON CountedShellIcon(const CString&, DWORD attributes, UINT flags) {
  ++shellCallsForIcons;
  // The fixture's lookups pass fileExists false and shellFlags 0, so exactly this attribute and
  // these two flags must arrive.
  EXPECT_EQ(attributes, FileIconCache::kNormalFileAttribute);
  EXPECT_EQ(flags, FileIconCache::kShellSmallIcon | FileIconCache::kShellByAttributes);
  if (!shellKnowsTheType) return nullptr;
  CBitmap mask;
  mask.CreateBitmap(16, 16, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, nullptr};
  // Ownership passes to the cache under test, which destroys the icon with its entry.
  return CreateIconIndirect(&info);
}

class FileIconCacheTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // LoadNamedBitmap asks the program's type list, so html needs an entry there before a test
    // runs.
    auto* pages = new BlankDocumentProfile();
    pages->id = u"HTML";
    pages->extensions.AddTail(CString(u"html"));
    GetDocumentTypes().Add(pages);
  }
  // The one type list is the program's: later suites load the shipped types.
  static void TearDownTestSuite() { ClearDocumentTypes(); }
  void SetUp() override {
    shellCallsForIcons = 0;
    shellKnowsTheType = true;
    cache_.shellIcons = &CountedShellIcon;
  }
  FileIconCache cache_;
};

TEST_F(FileIconCacheTest, ProgramPicturesGoByFileTypeAndBuiltInKeysExactly) {
  const struct {
    const char16_t* key;
    // The lower-case server key expects 0 because dotted keys are compared with their case; css
    // expects 0 because it has no program picture.
    int picture;
  } cases[] = {{u"html", 1079},           {u"gif", 6195},        {u"swf", 6190},        {u"css", 0},
               {u".FTPKVPserver", 18174}, {u".ftpkvpserver", 0}, {u".dirclosed", 6174}, {u".cutfile", 6183}};
  for (const auto& c : cases) EXPECT_EQ(cache_.LoadNamedBitmap(CString(c.key)), c.picture) << c.picture;
  HelperAppPrefs helpers;
  cache_.helperApps = &helpers;
  // The image helper takes only gif from the program; swf keeps its picture until a movie helper
  // is set too.
  helpers.imageEditorInstalled = 1;
  EXPECT_EQ(cache_.LoadNamedBitmap(CString(u"gif")), 0);
  EXPECT_EQ(cache_.LoadNamedBitmap(CString(u"swf")), 6190);
  helpers.recentVectorEditorInstalled = 1;
  EXPECT_EQ(cache_.LoadNamedBitmap(CString(u"swf")), 0);
  // A page is neither image nor movie, so both helpers leave its picture alone.
  EXPECT_EQ(cache_.LoadNamedBitmap(CString(u"html")), 1079);
}

TEST_F(FileIconCacheTest, TheShellIsAskedOncePerKeyAndOnlyWithCreate) {
  EXPECT_EQ(cache_.Lookup(CString(u"xyz"), CString(u"a.xyz"), false, false, false, 0), nullptr);
  EXPECT_EQ(shellCallsForIcons, 0);
  shellKnowsTheType = false;
  // This is shell call one. Its null must not be stored, or the lookup after it would never reach
  // the shell for call two.
  EXPECT_EQ(cache_.Lookup(CString(u"xyz"), CString(u"a.xyz"), false, true, false, 0), nullptr);
  shellKnowsTheType = true;
  const FileIconCache::Entry* first = cache_.Lookup(CString(u"xyz"), CString(u"a.xyz"), false, true, false, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->kind, 1);
  EXPECT_FALSE(gdi::IconImage(first->icon).isNull());
  // Another path with the same key gives the same entry and makes no third call.
  EXPECT_EQ(cache_.Lookup(CString(u"xyz"), CString(u"b.xyz"), false, true, false, 0), first);
  EXPECT_EQ(shellCallsForIcons, 2);  // the failed call cached nothing
  // A program picture needs neither create nor a path, and the call count stays at 2.
  const FileIconCache::Entry* page = cache_.Lookup(CString(u"html"), CString(), false, false, false, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->kind, 0);
  EXPECT_EQ(page->picture, 1079);
  EXPECT_EQ(shellCallsForIcons, 2);
}

// Without a stand-in the platform's shell answers: every file type the
// program has no picture of shows the desktop's small icon.
TEST(FileIconCachePlatformTest, TypesWithoutAProgramPictureGetTheShellsSmallIcon) {
  FileIconCache cache;
  for (const char16_t* name : {u"report.pdf", u"notes.qqqzzz"}) {
    const CString path(name);
    // The key is what follows the last dot: in "report.pdf" the dot is at 6, so Mid(7) gives
    // "pdf".
    const FileIconCache::Entry* entry = cache.Lookup(path.Mid(path.ReverseFind(u'.') + 1), path, false, true, false, 0);
    ASSERT_NE(entry, nullptr) << pl::ToUtf8(path);
    EXPECT_EQ(entry->kind, 1);
    EXPECT_EQ(gdi::IconImage(entry->icon).width(), 16);
  }
}

}  // namespace
