/*
 * Checks the styles file at three levels: the text format, the choice of file, and the store that
 * reads and writes it. The format tests send strings through ParseHStyles() and FormatHStyles()
 * without touching a styles file. The location and store tests run on the configuration fixture's
 * scratch folders, where user, program and site files are laid out first and the resulting paths
 * and bytes are compared.
 */
#include "styles-ui/htmlstyles/html_style.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc_test_support.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/gui_runtime.h"
#include "styles-ui/htmlstyles/html_style_location.h"
#include "styles-ui/htmlstyles/html_style_store.h"

namespace {

class HStyleFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    services_ = std::make_unique<DocumentTestServices>();
  }
  void TearDown() override { services_.reset(); }

  // Parse and Format convert from and to UTF-8, so the tests can compare whole files as plain byte
  // strings.
  static std::vector<HStyle> Parse(const std::string& text) { return ParseHStyles(CString(pl::FromUtf8(text))); }
  static std::string Format(const std::vector<HStyle>& styles) { return pl::ToUtf8(FormatHStyles(styles).View()); }

  std::unique_ptr<DocumentTestServices> services_;
};

TEST_F(HStyleFileTest, EachLineWithANameIsAStyleReadAsItsAttributesSay) {
  // Five lines go in and four styles come out, so styles[0] is the second line. The mixed case in
  // CHAR, BOLD, H2, Center and ADD shows that attribute names and values match in either case.
  const std::vector<HStyle> styles = Parse(
      "<qv:style type=\"char\" apply=\"add\" bold />\n"
      "<qv:style name=\"Warning\" type=\"CHAR\" font=\"Arial\" size=\"+1\" color=\"#ff0000\" BOLD emphasis "
      "inserted />\n"
      "<qv:style name=\"Heading\" format=\"H2\" align=\"Center\" />\n"
      "<qv:style name=\"Added\" apply=\"ADD\" format=\"pre\" align=\"sideways\" italic=\"no\" />\n"
      "<qv:style name=\"Char with a block\" type=\"char\" format=\"h1\" align=\"left\" />\n");
  ASSERT_EQ(styles.size(), 4u) << "the line without a name is ignored";

  EXPECT_EQ(styles[0].name, CString(u"Warning"));
  EXPECT_TRUE(styles[0].selectionStyle);
  EXPECT_TRUE(styles[0].replace) << "no apply: a replacing style";
  EXPECT_EQ(styles[0].font, CString(u"Arial"));
  EXPECT_EQ(styles[0].size, CString(u"+1"));
  EXPECT_EQ(styles[0].color, CString(u"#ff0000"));
  // Each tag is one bit: bold is bit 0, emphasis bit 5 and inserted bit 14, together 1 + 32 +
  // 16384 = 16417.
  EXPECT_EQ(styles[0].tags, (1u << 0) | (1u << 5) | (1u << 14));

  EXPECT_FALSE(styles[1].selectionStyle);
  EXPECT_EQ(styles[1].format, 3);
  EXPECT_EQ(styles[1].align, 2);
  EXPECT_EQ(styles[1].tags, 0u);

  EXPECT_FALSE(styles[2].replace);
  EXPECT_EQ(styles[2].format, 8);
  EXPECT_EQ(styles[2].align, 0) << "an unknown alignment is none";
  EXPECT_EQ(styles[2].tags, 1u << 1) << "a tag attribute sets its bit whatever its value";

  // A selection style has no block part: the h1 and left on its line are dropped, and both numbers
  // stay 0.
  EXPECT_TRUE(styles[3].selectionStyle);
  EXPECT_EQ(styles[3].format, 0);
  EXPECT_EQ(styles[3].align, 0);
}

TEST_F(HStyleFileTest, StylesAreWrittenOneALineInTheirAttributeOrder) {
  // Format 2 and alignment 1 are set on this selection style, yet the expected line has neither
  // attribute: the writer leaves them out for type char.
  HStyle warning;
  warning.name = u"Warning";
  warning.selectionStyle = true;
  warning.color = u"#ff0000";
  warning.tags = 1u << 0;
  // Set in the dialog before it was switched to a selection style.
  warning.format = 2;
  warning.align = 1;
  HStyle heading;
  heading.name = u"Heading";
  heading.replace = false;
  heading.format = 8;
  heading.align = 4;
  heading.font = u"Courier New";
  heading.size = u"2";
  heading.tags = (1u << 7) | (1u << 13);
  const std::string text = Format({warning, heading});
  // The order differs by kind: a selection style has type and then apply, a paragraph style has
  // format and align before apply and no type. Empty fields such as the first style's font are
  // left out, and the tags come last as bare words, here bits 7 and 13 as code and deleted.
  EXPECT_EQ(text,
            "<qv:style name=\"Warning\" type=\"char\" apply=\"replace\" color=\"#ff0000\" bold />\n"
            "<qv:style name=\"Heading\" format=\"pre\" align=\"justify\" apply=\"add\" font=\"Courier New\" "
            "size=\"2\" code deleted />\n");
  // A plain file reads back and writes again byte for byte.
  EXPECT_EQ(Format(Parse(text)), text);
}

TEST_F(HStyleFileTest, ANameHoldingQuotesAmpersandsAndAngleBracketsRoundTrips) {
  HStyle style;
  style.name = u"Tom \"&<Jerry>\" 'n' co";
  style.selectionStyle = true;
  style.font = u"A&B";
  const std::string text = Format({style});
  // Only the double quote, the ampersand and the opening angle bracket are escaped. The closing
  // bracket and the apostrophes stay as they are, since the value stands in double quotes.
  EXPECT_EQ(text,
            "<qv:style name=\"Tom &quot;&amp;&lt;Jerry>&quot; 'n' co\" type=\"char\" apply=\"replace\" "
            "font=\"A&amp;B\" />\n");
  const std::vector<HStyle> read = Parse(text);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0], style);
}

class HStyleLocationTest : public ConfigurationTest {};

// Without a site, and until the user's first change writes a copy, the
// shipped defaults are read; a site's own file comes first once it exists.
TEST_F(HStyleLocationTest, TheSitesFileComesFirstThenTheConfigurationCopyThenTheDefaults) {
  // Only a path so far: nothing exists there until the library folder is made below, so both first
  // lookups end at the defaults.
  const CString site(pl::FromNative(scratch_ / "site"));
  EXPECT_EQ(HStylesFileToRead(CString()), DefaultHStylesFile());
  EXPECT_EQ(HStylesFileToRead(site), DefaultHStylesFile()) << "a site without its file";
  WriteUser("styles.xml", "<qv:style name=\"Mine\" />\n");
  EXPECT_EQ(HStylesFileToRead(site), ConfigurationHStylesFile());
  std::string native;
  // The site path is turned into a native one, 0 meaning success, because the standard file calls
  // below need it. The parent folder has to be made first, as an ofstream does not create folders.
  ASSERT_EQ(pl::ToNative(SiteHStylesFile(site).View(), pl::PathLookup::kLexical, native), 0u);
  std::filesystem::create_directories(std::filesystem::path(native).parent_path());
  std::ofstream(native) << "<qv:style name=\"Site\" />\n";
  EXPECT_EQ(HStylesFileToRead(site), SiteHStylesFile(site));
  EXPECT_TRUE(SiteHStylesFile(CString()).IsEmpty());
}

class HStyleStoreTest : public ConfigurationTest {
 protected:
  // The configuration folders are set up before the document services, and TearDown() goes the
  // other way round.
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    services_ = std::make_unique<DocumentTestServices>();
  }
  void TearDown() override {
    services_.reset();
    ConfigurationTest::TearDown();
  }
  std::unique_ptr<DocumentTestServices> services_;
};

// With no site and no copy of their own the shipped defaults are read; the
// first change writes the configuration copy, which is read from then on
// and read again once it is newer than when it was read.
TEST_F(HStyleStoreTest, TheDefaultsAreReadUntilTheFirstChangeWritesTheUsersCopy) {
  WriteShared("defaultStyles.xml", "<qv:style name=\"Shipped\" type=\"char\" apply=\"replace\" bold />\n");
  HStyleStore store;
  std::vector<HStyle> styles = store.Read(CString());
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_EQ(styles[0].name, CString(u"Shipped"));
  EXPECT_EQ(store.Path(), DefaultHStylesFile());

  styles[0].name = u"Mine & yours";
  // The defaults were read, but the write goes to the user's copy: Write() chooses its target anew
  // and does not reuse Path().
  EXPECT_EQ(store.Write(CString(), styles), HStyleStore::WriteOutcome::kWritten);
  EXPECT_EQ(Read(Native("user/styles.xml")),
            "<qv:style name=\"Mine &amp; yours\" type=\"char\" apply=\"replace\" bold />\n");
  EXPECT_EQ(Read(Native("program/defaultStyles.xml")),
            "<qv:style name=\"Shipped\" type=\"char\" apply=\"replace\" bold />\n")
      << "the defaults stay as shipped";
  // The write recorded the new file's time, so the store does not take its own change for one from
  // outside.
  EXPECT_FALSE(store.IsStale());

  // A second store starts with no path or time, so what it returns can only come from the file on
  // disk.
  HStyleStore reader;
  ASSERT_EQ(reader.Read(CString()), styles);
  EXPECT_EQ(reader.Path(), ConfigurationHStylesFile());
  EXPECT_FALSE(reader.IsStale());
  const std::filesystem::path copy = Native("user/styles.xml");
  // The time is moved on by ten seconds instead of writing again, so the result does not depend on
  // how finely the file system keeps times.
  std::filesystem::last_write_time(copy, std::filesystem::last_write_time(copy) + std::chrono::seconds(10));
  EXPECT_TRUE(reader.IsStale()) << "a newer file reloads";
}

// Written for a site, the styles go to its library folder, made when
// missing, and the configuration copy read before gives way.
TEST_F(HStyleStoreTest, ASitesStylesGoToItsLibraryFolderAndReplaceTheCopyReadBefore) {
  WriteUser("styles.xml", "<qv:style name=\"Old\" apply=\"add\" />\n");
  const CString site(pl::FromNative(scratch_ / "site"));
  // Only the site's root is made, so Write() has to create the library folder itself.
  std::filesystem::create_directories(scratch_ / "site");
  HStyleStore store;
  std::vector<HStyle> styles = store.Read(site);
  ASSERT_EQ(styles.size(), 1u);
  // This is the condition for the deletion checked below: the copy is removed only if it was the
  // file last read or written by this store.
  EXPECT_EQ(store.Path(), ConfigurationHStylesFile());
  EXPECT_EQ(store.Write(site, styles), HStyleStore::WriteOutcome::kWritten);
  EXPECT_EQ(store.Path(), SiteHStylesFile(site));
  EXPECT_FALSE(std::filesystem::exists(Native("user/styles.xml")));
  // With the user's copy gone, a fresh store finds the same style in the site's file.
  HStyleStore reader;
  EXPECT_EQ(reader.Read(site), styles);
  EXPECT_EQ(reader.Path(), SiteHStylesFile(site));
}

}  // namespace
