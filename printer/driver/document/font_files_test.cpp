/*
 * Tests the font files through real files in a scratch folder. Each test fills an object store,
 * runs WriteFontFiles and looks at the files left behind. They cover replaced files, a store
 * without fonts and a file that cannot be made.
 */
#include "printer/driver/document/font_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "printer/driver/base/exceptions.h"
#include "printer/driver/document/object_store.h"
#include "printer/driver/document/test_support.h"

namespace {

using document_test::AddTestFont;
using document_test::WidePath;
using GrendakBase::SharedString;

// The space has an advance but no outline, so its element is empty.
constexpr char kSpaceGlyph[] = "\t<glyph unicode=\"32\"  advance=\"285\" >\n\t</glyph>\n";

TEST(FontFiles, OneFilePerFontReplacingOldFiles) {
  ObjectStore store;
  AddTestFont(store, u"font1", u"Tom & Jerry", 0);
  AddTestFont(store, u"font2", u"Tom & Jerry", 1);
  const pl::ScratchFolder scratch("font-files");
  // Longer than the new file, so that text left over from it would show at the end.
  scratch.Write("f3.oskf", std::string(5000, 'x'));
  WriteFontFiles(store, WidePath(scratch.path() + "/"));

  // The names follow the object ids, 2 and 3 here, and not the font names font1 and font2.
  const std::string regular = pl::ScratchFolder::Read(scratch / "f2.oskf");
  const std::string bold = pl::ScratchFolder::Read(scratch / "f3.oskf");
  EXPECT_EQ(regular.find("style="), std::string::npos);
  EXPECT_NE(bold.find("\t name=\"Tom &amp; Jerry\" \n\t style=\"1\" \n\t ascent=\"905\" \n"), std::string::npos);
  for (const std::string& file : {regular, bold}) {
    EXPECT_NE(file.find(std::string(">\n") + kSpaceGlyph + "</SkellionFont>\n"), std::string::npos) << file;
    // Only the last 20 characters are searched, because the root's own xmlns attributes contain an
    // x.
    EXPECT_EQ(file.find('x', file.size() - 20), std::string::npos);
  }
  EXPECT_EQ(FontFileName(12).View(), u"f12.oskf");
}

TEST(FontFiles, NoFontsNoFiles) {
  ObjectStore store;
  const pl::ScratchFolder scratch("font-files");
  WriteFontFiles(store, WidePath(scratch.path() + "/"));
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST(FontFiles, AFileThatCannotBeMadeEndsTheWriting) {
  ObjectStore store;
  AddTestFont(store, u"font1", u"Sans", 0);
  AddTestFont(store, u"font2", u"Sans", 2);
  const pl::ScratchFolder scratch("font-files");
  std::filesystem::create_directory(scratch / "f2.oskf");  // a folder in the file's place
  EXPECT_THROW(WriteFontFiles(store, WidePath(scratch.path() + "/")), GrendakBase::FileNotFoundException);
  // Fonts are written in id order, so the failure at f2 ends the work before f3 is begun.
  EXPECT_FALSE(std::filesystem::exists(scratch / "f3.oskf"));
}

}  // namespace
