/*
 * Tests manifest parsing on text alone, then visibility and listings on real files in a scratch
 * folder. Message boxes are captured, so malformed manifests can be checked by the text they
 * report. GetFolderManifest keeps its first answer for a folder, so each test writes its files
 * before asking about them.
 */
#include "foundation/config/folder_manifest.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/system/message_box.h"

namespace {

TEST(FolderManifest, ParsesIncludedAndExcludedLists) {
  pl::ScriptedMessageBoxes boxes;
  struct Case {
    const char* text;
    int mode;
    std::vector<CString> names;
    // A running total, not a count per case: boxes collects over the whole loop, so the fifth case
    // expects 2 although it adds only one.
    size_t boxes;
  };
  // The cases cover all three line endings, a comment after a name, a blank line and a name with a
  // space inside. Empty text has no first line, so it reports nothing and keeps the default
  // included-only mode. After a second marker, parsing stops: a.xml is kept and B.xml is never
  // reached.
  const Case cases[] = {
      {"<included-files>\r\nMenus.xml  # the menus\r\n\r\nTool bars.xml\n",
       FolderManifest::kIncludedOnly,
       {u"menus.xml", u"tool bars.xml"},
       0},
      {"<excluded-files>\rA.xml\r", FolderManifest::kExcluded, {u"a.xml"}, 0},
      {"", FolderManifest::kIncludedOnly, {}, 0},
      {"# only a comment\nA.xml\n", FolderManifest::kExcluded, {}, 1},
      {"<excluded-files>\nA.xml\n<excluded-files>\nB.xml\n", FolderManifest::kExcluded, {u"a.xml"}, 2},
  };
  for (const Case& c : cases) {
    FolderManifest manifest;
    ParseFolderManifest(u"C:\\folder\\", CString(pl::FromUtf8(c.text)), manifest);
    EXPECT_EQ(manifest.mode, c.mode) << c.text;
    EXPECT_EQ(manifest.names, c.names) << c.text;
    EXPECT_EQ(boxes.Shown().size(), c.boxes) << c.text;
  }
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text,
            u"Error in manifest file \"C:\\folder\\\": must begin with <excluded-files> or <included-files>");
  EXPECT_EQ(boxes.Shown()[1].text,
            u"Error in manifest file \"C:\\folder\\\": <excluded-files> and <included-files> can only appear on "
            u"first line");
}

TEST(FolderManifest, DecidesWhatTheProgramSees) {
  pl::ScratchFolder scratch;
  scratch.Write("inc/_manifest_quillorist.txt", "<included-files>\nMenus.xml\n");
  scratch.Write("inc/menus.xml", "m");
  scratch.Write("inc/other.xml", "o");
  scratch.Write("plain/other.xml", "o");
  // This file exists but is empty, unlike the plain folder, which has no manifest. The first hides
  // everything, the second nothing.
  scratch.Write("empty/_manifest_quillorist.txt", "");
  scratch.Write("empty/any.xml", "a");
  const CString root = CString(pl::FromNative(scratch.path())) + u"\\";

  const FolderManifest* manifest = GetFolderManifest(root + u"inc\\");
  // Equal pointers show that the second call returned the kept manifest and did not parse again.
  EXPECT_EQ(GetFolderManifest(root + u"inc\\"), manifest) << "read once";
  EXPECT_TRUE(manifest->IsVisible(u"menus.xml"));
  EXPECT_TRUE(manifest->IsVisible(u"MENUS.XML"));
  EXPECT_FALSE(manifest->IsVisible(u"other.xml"));
  EXPECT_TRUE(FileExistsAndVisible(root + u"inc\\Menus.xml"));
  EXPECT_FALSE(FileExistsAndVisible(root + u"inc\\other.xml"));
  EXPECT_TRUE(FileExistsAndVisible(root + u"plain\\other.xml"));
  // No manifest hides this name, so the result comes from the missing file itself.
  EXPECT_FALSE(FileExistsAndVisible(root + u"plain\\missing.xml"));
  EXPECT_FALSE(FileExistsAndVisible(root + u"empty\\any.xml")) << "an empty manifest includes nothing";
  EXPECT_EQ(GetFolderManifest(root + u"plain\\")->mode, FolderManifest::kExcluded);

  WIN32_FIND_DATAW entry;
  // Opened with the plain system call to test FindNextVisibleEntry alone. The pattern leaves out
  // the manifest, which is a .txt file.
  HANDLE listing = FindFirstFileW(root + u"inc\\*.xml", &entry);
  ASSERT_NE(listing, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(entry.cFileName), u"menus.xml");
  EXPECT_FALSE(FindNextVisibleEntry(listing, entry, *manifest)) << "other.xml is skipped";
  // Reaching the end does not close the listing; that remains the caller's task.
  FindClose(listing);
}

TEST(FolderManifest, TheFirstAcceptedFileSkipsWhatTheManifestHides) {
  pl::ScratchFolder scratch;
  scratch.Write("only/_manifest_quillorist.txt", "<included-files>\nb.xml\n");
  scratch.Write("only/a.xml", "a");
  scratch.Write("only/b.xml", "b");
  // The manifest spells the name differently from the file on disk, so a match must ignore case.
  scratch.Write("none/_manifest_quillorist.txt", "<included-files>\nMenus.XML\n");
  scratch.Write("none/a.xml", "a");
  scratch.Write("none/menus.xml", "m");
  scratch.Write("open/b.xml", "b");
  // Written after b.xml but expected first, so the listing must follow names and not the order of
  // creation.
  scratch.Write("open/a.xml", "a");
  // A manifest gets no special treatment in listings; it is hidden only if it lists itself, as
  // here.
  scratch.Write("self/_manifest_quillorist.txt", "<excluded-files>\n_manifest_quillorist.txt\n");
  const CString root = CString(pl::FromNative(scratch.path())) + u"\\";
  struct Case {
    const char16_t* pattern;
    const char16_t* first;  // null: nothing accepted
    // True with a null first means that files matched but all were hidden; false means that
    // nothing matched or the folder is missing.
    bool manifestGiven;
  };
  const Case cases[] = {
      {u"only\\*.xml", u"b.xml", true}, {u"open\\*.xml", u"a.xml", true}, {u"none\\*.xml", u"menus.xml", true},
      {u"none\\a.*", nullptr, true},    {u"self\\*.txt", nullptr, true},  {u"only\\*.png", nullptr, false},
      {u"missing\\*", nullptr, false},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATAW entry{};
    const FolderManifest* manifest = nullptr;
    HANDLE listing = FindFirstAcceptedFile(root + c.pattern, 0, 0, 0, entry, manifest);
    EXPECT_EQ(manifest != nullptr, c.manifestGiven) << pl::ToUtf8(c.pattern);
    if (!c.first) {
      EXPECT_EQ(listing, INVALID_HANDLE_VALUE) << pl::ToUtf8(c.pattern);
      // On failure no listing is left open, so there is nothing to close.
      continue;
    }
    ASSERT_NE(listing, INVALID_HANDLE_VALUE) << pl::ToUtf8(c.pattern);
    EXPECT_EQ(std::u16string(entry.cFileName), c.first);
    FindClose(listing);
  }

  WIN32_FIND_DATAW entry{};
  const FolderManifest* manifest = nullptr;
  HANDLE listing = FindFirstAcceptedFile(root + u"only\\*.xml", 0, 0, 0, entry, manifest);
  ASSERT_NE(listing, INVALID_HANDLE_VALUE);
  EXPECT_EQ(manifest, GetFolderManifest(root + u"only\\")) << "the filter is the folder's, read once";
  // b.xml was the first accepted entry and the only visible one, so the listing must end here.
  EXPECT_FALSE(FindNextVisibleEntry(listing, entry, *manifest));
  FindClose(listing);
}

}  // namespace
