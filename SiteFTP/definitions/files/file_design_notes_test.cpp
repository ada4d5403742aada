/*
 * Checks that a file's notes answer by exact key, that the show-on-open flag ignores the case of
 * its value, and that notes are read once per object. Each test writes pages and their notes into
 * a scratch folder and reads them through the real notes cache with the built-in notes library
 * bound.
 */
#include "SiteFTP/definitions/files/file_design_notes.h"

#include <gtest/gtest.h>

#include <string>

#include "SiteFTP/transfer/notes_cache.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/notes/notes_file_format.h"

namespace {

class FileDesignNotesTest : public ::testing::Test {
 protected:
  void SetUp() override { BindBuiltInNotesLibrary(); }
  // The notes cache outlives a test, so it is emptied to keep one test's notes from reaching the
  // next.
  void TearDown() override { NotesCacheClear(); }

  CString Page(const std::string& name) const { return CString(pl::FromNative(scratch_ / name)); }
  void WriteNotes(const std::string& name, const pl::NoteMap& notes) const {
    scratch_.Write(name, "<html></html>");
    // The notes of page.htm go into _notes/page.htm.qno beside the page.
    scratch_.Write("_notes/" + name + ".qno", pl::WriteNotesText(notes));
  }

  pl::ScratchFolder scratch_;
};

TEST_F(FileDesignNotesTest, ValuesAndTheShowOnOpenFlagComeFromTheFilesNotes) {
  struct Case {
    const char* name;
    pl::NoteMap notes;
    int showOnOpen;
  };
  const Case cases[] = {
      {"shown.htm", {{u"showOnOpen", u"TRUE"}, {u"status", u"draft"}}, 1},
      {"hidden.htm", {{u"showOnOpen", u"false"}, {u"status", u"draft"}}, 0},
      {"silent.htm", {{u"status", u"draft"}}, 0},
  };
  for (const Case& c : cases) {
    WriteNotes(c.name, c.notes);
    FileDesignNotes notes(Page(c.name));
    EXPECT_EQ(notes.GetValue(u"status"), CString(u"draft")) << c.name;
    EXPECT_EQ(notes.GetValue(u"Status"), CString()) << c.name << ": keys compare exactly";
    EXPECT_EQ(notes.GetValue(u"missing"), CString()) << c.name;
    EXPECT_EQ(notes.IsShowOnOpen(), c.showOnOpen) << c.name;
  }
}

TEST_F(FileDesignNotesTest, NotesAreReadOnceAndAFileWithoutNotesAnswersEmpty) {
  WriteNotes("page.htm", {{u"status", u"draft"}});
  FileDesignNotes notes(Page("page.htm"));
  EXPECT_EQ(notes.GetValue(u"status"), CString(u"draft"));
  WriteNotes("page.htm", {{u"status", u"final"}});
  // The file on disk now says final, but this object filled its map at the first GetValue and does
  // not read again.
  EXPECT_EQ(notes.GetValue(u"status"), CString(u"draft")) << "loaded on first use, then kept";

  FileDesignNotes none(Page("none.htm"));
  EXPECT_EQ(none.GetValue(u"status"), CString());
  EXPECT_EQ(none.IsShowOnOpen(), 0);
}

}  // namespace
