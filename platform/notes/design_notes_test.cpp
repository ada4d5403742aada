/*
 * Exercises the notes library on real files in a scratch folder, going through the public calls
 * and then checking the files on disk. The cases cover a round trip through closing and reopening,
 * the key length limit, the shortened file name, damaged files and a write cut off by a signal.
 * Handles are closed before a file is opened again, so what is read back comes from the disk and
 * not from memory.
 */
#include "platform/notes/design_notes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/notes/notes_file_format.h"

namespace {

namespace fs = std::filesystem;

class DesignNotes : public ::testing::Test {
 protected:
  std::u16string Page(const std::string& name) const { return pl::FromNative(scratch_ / name); }
  std::string NotesFile(const std::string& name) const { return scratch_ / ("_notes/" + name + ".qno"); }

  // Asks for the length first, then fetches into a buffer one longer for the terminator, which is
  // trimmed off again. The "<absent>" marker tells a missing key from an empty value.
  static std::u16string Get(void* handle, const char16_t* key) {
    const int length = GetNoteLengthW(handle, key);
    if (length < 0) return u"<absent>";
    std::u16string value(static_cast<size_t>(length) + 1, u'\0');
    EXPECT_NE(GetNoteW(handle, key, value.data(), length + 1), 0);
    value.resize(static_cast<size_t>(length));
    return value;
  }

  pl::ScratchFolder scratch_;
};

TEST_F(DesignNotes, NotesSurviveClosingAndKeepEveryCharacter) {
  const std::u16string page = Page("index.htm");
  // Without the create flag, a page that has no notes cannot be opened.
  EXPECT_EQ(OpenNotesFileWithOpenFlagsW(page.c_str(), false, false), nullptr);
  void* notes = OpenNotesFileWithOpenFlagsW(page.c_str(), true, false);
  ASSERT_NE(notes, nullptr);
  // Holds what an XML attribute can easily lose: markup characters, quotes, and a line break and
  // tab that parsers turn into spaces unless they are escaped. The last character takes two UTF-16
  // units.
  const std::u16string odd = u"a & b < c > \"d\"\n\ttab \u00e9\u4e2d \U0001F600";
  EXPECT_EQ(SetNoteW(notes, u"status", u"draft"), 1);
  EXPECT_EQ(SetNoteW(notes, u"odd", odd.c_str()), 1);
  EXPECT_EQ(SetNoteW(notes, u"gone", u"x"), 1);
  EXPECT_EQ(RemoveNoteW(notes, u"gone"), 1);
  // The key is already gone, so the second removal must answer 0.
  EXPECT_EQ(RemoveNoteW(notes, u"gone"), 0);
  CloseNotesFileW(notes);
  EXPECT_TRUE(fs::exists(NotesFile("index.htm")));

  notes = OpenNotesFileWithOpenFlagsW(page.c_str(), false, false);
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(Get(notes, u"status"), u"draft");
  EXPECT_EQ(Get(notes, u"odd"), odd);
  EXPECT_EQ(Get(notes, u"gone"), u"<absent>");
  // Keys are case-sensitive.
  EXPECT_EQ(Get(notes, u"Status"), u"<absent>");
  ASSERT_EQ(GetNotesKeyCountW(notes), 2);
  char16_t keys[2][64];
  ASSERT_EQ(GetNotesKeysW(notes, keys, 2), 1);
  // Keys come back in key order, not in the order they were set: "status" was written first.
  EXPECT_EQ(std::u16string(keys[0]), u"odd");
  EXPECT_EQ(std::u16string(keys[1]), u"status");
  char16_t small[3];
  // "draft" needs six units with its terminator, so a buffer of three is refused rather than given
  // a shortened value.
  EXPECT_EQ(GetNoteW(notes, u"status", small, 3), 0);
  CloseNotesFileW(notes);
}

TEST_F(DesignNotes, KeysOf64CharactersOrMoreAreRefusedNotCut) {
  void* notes = OpenNotesFileWithOpenFlagsW(Page("a.htm").c_str(), true, false);
  ASSERT_NE(notes, nullptr);
  // The two lengths sit on either side of the limit: 63 characters and a terminator fill a key
  // buffer of 64 exactly.
  const std::u16string longest(63, u'k'), tooLong(64, u'k');
  EXPECT_EQ(SetNoteW(notes, longest.c_str(), u"fits"), 1);
  EXPECT_EQ(SetNoteW(notes, tooLong.c_str(), u"cut?"), 0);
  EXPECT_EQ(SetNoteW(notes, u"", u"empty"), 0);
  EXPECT_EQ(Get(notes, longest.c_str()), u"fits");
  // The overlong key must not be shortened on reading either, or it would find the 63-character
  // key just stored.
  EXPECT_EQ(GetNoteLengthW(notes, tooLong.c_str()), -1);
  EXPECT_EQ(GetNotesKeyCountW(notes), 1);
  CloseNotesFileW(notes);
}

TEST_F(DesignNotes, ALongNameFindsTheNotesOfIts27CharacterForm) {
  const std::string name = "a-page-with-a-very-long-name.htm";  // 32 characters
  scratch_.Write("_notes/" + name.substr(0, 27) + ".qno", pl::WriteNotesText({{u"status", u"published"}}));
  void* notes = OpenNotesFileWithOpenFlagsW(Page(name).c_str(), false, false);
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(Get(notes, u"status"), u"published");
  // A change must go back to the file the notes came from; the checks after closing confirm that
  // no second file appeared under the full name.
  EXPECT_EQ(SetNoteW(notes, u"by", u"me"), 1);
  CloseNotesFileW(notes);
  EXPECT_FALSE(fs::exists(NotesFile(name)));
  EXPECT_NE(pl::ReadFileBytes(NotesFile(name.substr(0, 27))).find("by"), std::string::npos);
}

TEST_F(DesignNotes, AnUnreadableNotesFileIsNeitherOpenedNorReplaced) {
  // The text stops in the middle of an attribute name, like a file that was cut short.
  const std::string damaged = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<info>\n<infoitem key=\"status\" val";
  const std::string path = scratch_.Write("_notes/page.htm.qno", damaged);
  EXPECT_EQ(OpenNotesFileWithOpenFlagsW(Page("page.htm").c_str(), false, false), nullptr);
  // Even with the create flag the open must fail: a handle with an empty map would replace the
  // damaged file at its first change.
  EXPECT_EQ(OpenNotesFileWithOpenFlagsW(Page("page.htm").c_str(), true, false), nullptr);
  EXPECT_EQ(pl::ReadFileBytes(path), damaged);

  // In turn: no text at all, no XML declaration, an element other than infoitem, and an entity
  // that is not defined.
  for (const char* text : {"", "<info></info>", "<?xml version=\"1.0\" encoding=\"utf-8\" ?><info><x/></info>",
                           "<?xml version=\"1.0\" encoding=\"utf-8\" ?><info><infoitem key=\"a&bogus;\" value=\"\"/>"
                           "</info>"})
    EXPECT_FALSE(pl::ReadNotesText(text).has_value()) << text;
  // A map without notes still gives readable text, so a file whose last note was removed can be
  // opened again.
  EXPECT_TRUE(pl::ReadNotesText(pl::WriteNotesText({})).has_value());
}

TEST_F(DesignNotes, AWriteKilledHalfWayLeavesTheOldNotesReadable) {
  const std::u16string page = Page("page.htm");
  void* notes = OpenNotesFileWithOpenFlagsW(page.c_str(), true, false);
  ASSERT_NE(notes, nullptr);
  ASSERT_EQ(SetNoteW(notes, u"status", u"published"), 1);
  CloseNotesFileW(notes);
  const std::string before = pl::ReadFileBytes(NotesFile("page.htm"));

  // The child is killed by the system (SIGXFSZ) once its new notes text
  // passes 4 KiB: a write cut off half-way.
  const pid_t child = ::fork();
  // A failed fork gives -1, which must not reach waitpid, where it would mean any child.
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Set after the fork, so the limit binds the child only and the parent can go on writing
    // files.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    void* mine = OpenNotesFileWithOpenFlagsW(page.c_str(), true, false);
    // At one byte or more per character the text runs far past 4096 bytes, so the limit strikes
    // inside the temporary file.
    const std::u16string large(100000, u'x');
    SetNoteW(mine, u"status", large.c_str());
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The signal number means something only when a signal ended the child; a normal exit would show
  // that the limit never struck.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  // The child died before it could unlink its temporary file. One leftover of exactly 4096 bytes
  // proves that the write had begun and was cut off, not that it never started.
  size_t leftovers = 0;
  for (const auto& entry : fs::directory_iterator(scratch_ / "_notes"))
    if (entry.path().filename().string().find(".tmp") != std::string::npos) {
      ++leftovers;
      EXPECT_EQ(entry.file_size(), 4096u);
    }
  EXPECT_EQ(leftovers, 1u);

  // The rename was never reached, so the notes file must match its earlier bytes exactly.
  EXPECT_EQ(pl::ReadFileBytes(NotesFile("page.htm")), before);
  notes = OpenNotesFileWithOpenFlagsW(page.c_str(), false, false);
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(Get(notes, u"status"), u"published");
  CloseNotesFileW(notes);
}

}  // namespace
