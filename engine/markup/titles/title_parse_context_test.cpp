/*
 * Checks that the title reader gives the same title from a string and from a ParserSource, that a
 * declared charset reaches the encoder, and that reading stops once the title closes. The fixture
 * sets up the character sets, language service and encoding table before each test and releases
 * the language service after it. Encoders are made anew for each read, since the reader changes
 * their code page.
 */
#include "engine/markup/titles/title_parse_context.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/model/documents/parser_source.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "platform/base/strings/utf.h"

namespace {

struct TitleReaderTest : ::testing::Test {
  void SetUp() override {
    InitCharSets();
    InitMultiLanguageService();
    GetEncodingTable().Fill();
  }
  void TearDown() override {
    ReleaseMultiLanguageService();
    ReleaseMultiLanguageObjects();
  }
};

struct TitleCase {
  const char* page;
  const char* title;
};

// The rows pin down where a title ends and what is decoded. A body, div, h1, p or table start tag
// ends an open title, while a nested i or meta does not. Title tags inside a script are passed
// over, and a page without a title gives an empty string.
const TitleCase kTitleCases[] = {
    {"<html><head><title>Fish &amp; Chips</title></head><body>x</body></html>", "Fish & Chips"},
    {"<html><body><p>text</p><title>Late</title></body></html>", ""},
    {"<head><title>An <i>italic &amp; plain</i> word</title></head>", "An italic &amp; plain word"},
    {"<head><title>  spaced\n out </title>", "  spaced\n out "},
    {"<head><title>Open title<meta name=x><body>Body text", "Open title"},
    {"<title>Open<div>x", "Open"},
    {"<title>Open<h1>x", "Open"},
    {"<title>Open<p>x", "Open"},
    {"<title>Open<table>x", "Open"},
    {"<title>Never closed", "Never closed"},
    {"<head><script>var t = '<title>No</title>';</script><title>Yes</title>", "Yes"},
    {"<head><style>p{}</style><title>After style</title>", "After style"},
    {"<title>First</title><title>Second</title>", "First"},
    {"<p>no title at all</p>", ""},
    {"", ""},
};

TEST_F(TitleReaderTest, ReadsTheFirstTitleOfTextsAndSources) {
  for (const TitleCase& c : kTitleCases) {
    const CString page(pl::FromUtf8(c.page));
    EntityEncoder textEncoder(nullptr, -1);
    // The context is a temporary because title_ is not cleared between reads.
    EXPECT_EQ(pl::ToUtf8(TitleParseContext(&textEncoder).GetTitleFromText(page).View()), c.title) << c.page;

    ParserSource source;
    source.SetText(page.GetString(), page.GetLength());
    source.GetChar();  // a source read before must be read from its start
    EntityEncoder sourceEncoder(nullptr, -1);
    EXPECT_EQ(pl::ToUtf8(TitleParseContext(&sourceEncoder).GetTitleFromSource(source, 1252).View()), c.title) << c.page;
  }
}

TEST_F(TitleReaderTest, ADeclaredUtf8CharsetChoosesTheUtf8Tables) {
  const CString page(
      pl::FromUtf8("<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><title>Caf&eacute; "
                   "&#8364;</title></head><body></body>"));
  EntityEncoder encoder(nullptr, -1);
  EXPECT_EQ(pl::ToUtf8(TitleParseContext(&encoder).GetTitleFromText(page).View()), "Café €");
  // The encoder was made with -1, so this family can only come from the charset the reader found
  // in the meta tag.
  EXPECT_EQ(encoder.GetFamily(), 65001);

  EntityEncoder undeclared(nullptr, -1);
  TitleParseContext(&undeclared).GetTitleFromText(CString(pl::FromUtf8("<title>Plain</title>")));
  // This only rules out the UTF-8 family; it does not fix which one an undeclared page gets.
  EXPECT_NE(undeclared.GetFamily(), 65001);
}

TEST_F(TitleReaderTest, TheTitleEndsTheReading) {
  // Whatever follows the title is never read: a source whose rest is
  // unreadable still gives the title.
  std::string page = "<title>Quick</title>";
  page.append(200000, '<');
  const CString text(pl::FromUtf8(page));
  ParserSource source;
  source.SetText(text.GetString(), text.GetLength());
  EntityEncoder encoder(nullptr, -1);
  EXPECT_EQ(pl::ToUtf8(TitleParseContext(&encoder).GetTitleFromSource(source, 1252).View()), "Quick");
  char16_t next = 0;
  // A character is still there to read, which shows that the tokenizer stopped before using up the
  // long run of '<'.
  EXPECT_TRUE(source.Next(next));
}

}  // namespace
