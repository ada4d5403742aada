// The parser over a corpus of pages: each fixture's tree dump, problems and
// rewrote flag must match its expected dump in testdata/parser. Set
// QUILLORY_UPDATE_DUMPS=1 to write the dumps afresh (then review them).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/markup/parser/html_parser_test_support.h"
#include "foundation/files/tl_file.h"
#include "foundation/files/tl_file_wrapper.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"

namespace {

using pl::SourceDir;

// Puts the tree, the problem list and the result line into one text, so a single dump file pins
// all three. Any change to the wording here makes every expected dump differ.
std::string Describe(ParsedPage& page, int result) {
  std::string out = page.Dump();
  out += "--- problems\n" + page.Problems();
  out += "--- result " + std::to_string(result) + ", rewrote " +
         (page.Context().RewroteInvalidMarkup() ? "yes" : "no") + "\n";
  return out;
}

// With the variable set, to whatever value, even 0, the dump is written and the function returns
// before the expectation, so such a run compares nothing.
void Compare(const std::string& expectedPath, const std::string& actual) {
  if (std::getenv("QUILLORY_UPDATE_DUMPS")) {
    // Binary mode keeps each LF as one byte on Windows too, so a written dump later matches the
    // byte-for-byte read below.
    std::ofstream(expectedPath, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(pl::ReadFileBytes(expectedPath), actual) << expectedPath;
}

// One parse of one page. The suffix goes between name and ".dump", so misnested_b_i is held to
// misnested_b_i.dump without fix-ups and to misnested_b_i.fixed.dump with them.
struct Fixture {
  const char* name;
  DWORD fixUps;
  const char* dumpSuffix;
};

// Rows that share a page need different suffixes, or they would claim the same dump file.
const Fixture kFixtures[] = {
    {"unclosed_p_li_td", 0, ""},    {"unclosed_p_li_td", HTMLParserContext::kAllFixUps, ".fixed"},
    {"misnested_b_i", 0, ""},       {"misnested_b_i", kNesting | kWarn, ".fixed"},
    {"stray_end_tags", 0, ""},      {"stray_end_tags", kThrowAway | kWarn, ".fixed"},
    {"script_strings", 0, ""},      {"xhtml_empty", 0, ""},
    {"source_forms", 0, ""},        {"directives", 0, ""},
    {"layout_table", 0, ""},        {"templates", 0, ""},
    {"duplicate_structure", 0, ""}, {"duplicate_structure", kDuplicates, ".fixed"},
    {"unclosed_elements", 0, ""},   {"unclosed_elements", kUnclosed, ".fixed"},
    {"unterminated", 0, ""},
};

class ParserFixture : public testing::TestWithParam<Fixture> {};

TEST_P(ParserFixture, TreeMatchesExpectedDump) {
  const Fixture& fixture = GetParam();
  const std::string base = SourceDir() + "/engine/markup/testdata/parser/" + fixture.name;
  const std::u16string text = pl::FromUtf8(pl::ReadFileBytes(base + ".html"));
  // An empty page stops the test here, before Compare could write or match a dump of nothing.
  ASSERT_FALSE(text.empty());
  ParsedPage page;
  const int result = page.Parse(text, fixture.fixUps);
  Compare(base + fixture.dumpSuffix + ".dump", Describe(page, result));
  // Without a rewrite the runs still hold every character of the page.
  if (!page.Context().RewroteInvalidMarkup()) {
    EXPECT_EQ(SourceOfRuns(page.Root()), NormalizedInput(text));
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, ParserFixture, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<Fixture>& info) {
                           // GoogleTest needs unique names in a suite. Rows of one page differ
                           // only by "_fixed", so a page can have one row without fix-ups and one
                           // with them.
                           std::string name = info.param.name;
                           if (info.param.fixUps) name += "_fixed";
                           return name;
                         });

// Sample-site pages, read from their files as a document reads them.
const char* const kSitePages[] = {"frames/index.html", "specials.php", "order.asp",
                                  "menu/breads.html",  "index.html",   "ja/index.html"};

class SitePage : public testing::TestWithParam<const char*> {};

TEST_P(SitePage, TreeMatchesExpectedDump) {
  // Declared first, so that it is destroyed last, after the page, the wrapper and the file that
  // are used while the services are up.
  EncodingServices services;
  const std::string path = SourceDir() + "/samples/site/" + GetParam();
  TLFile file(CString(pl::FromUtf8(path)), CFile::modeRead | CFile::shareDenyWrite, -1);
  TLFileWrapper wrapper(&file);
  ParsedPage page;
  const int result = page.ParseFile(&wrapper);
  std::string dumpName = GetParam();
  // Flattens the path so that all the dumps lie in one directory: ja/index.html is compared with
  // site_ja_index_html.dump.
  for (char& c : dumpName) c = c == '/' || c == '.' ? '_' : c;
  Compare(SourceDir() + "/engine/markup/testdata/parser/site_" + dumpName + ".dump", Describe(page, result));
}

INSTANTIATE_TEST_SUITE_P(Samples, SitePage, testing::ValuesIn(kSitePages),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           // Test names may hold only letters, digits and underscores. The cast is
                           // needed because isalnum is undefined for negative char values.
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Every page of the sample site, read from its file in its own encoding,
// parses without a problem and holds each of its characters again.
TEST(SitePages, KeepEveryCharacter) {
  EncodingServices services;
  int pages = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceDir() + "/samples/site")) {
    const std::string extension = entry.path().extension().string();
    // The comparison is case-sensitive, so a page named with .HTML would be passed over and not
    // counted.
    if (extension != ".html" && extension != ".php" && extension != ".asp" && extension != ".dwt" &&
        extension != ".lbi")
      continue;
    ++pages;
    const CString path(pl::FromUtf8(entry.path().string()));
    CString text;
    {
      // This read supplies the reference text, separately from the parse. The block ends the file
      // object before the same path is opened again below.
      TLFile file(path, CFile::modeRead | CFile::shareDenyWrite, -1);
      file.ReadText(text, FALSE);
    }
    TLFile file(path, CFile::modeRead | CFile::shareDenyWrite, -1);
    TLFileWrapper wrapper(&file);
    ParsedPage page;
    // A page that fails to parse ends the whole test, while the two expectations after it let the
    // loop go on to the next page.
    ASSERT_EQ(page.ParseFile(&wrapper), 0) << entry.path();
    EXPECT_EQ(page.Context().GetErrorCount(), 0) << entry.path() << "\n" << page.Problems();
    EXPECT_EQ(SourceOfRuns(page.Root()), NormalizedInput(text.View())) << entry.path();
  }
  // Guards against a loop that found few or no pages and so passed without checking anything.
  EXPECT_GE(pages, 18);
}

}  // namespace
