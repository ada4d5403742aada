/*
 * Tests the DOCTYPE probe on texts and files, and the tag name lookup alongside it. The encoding
 * tables are set up once for the whole suite because the tests only read from them through
 * encoders and files. Each probe gets a new encoder and context, so no code page or DOCTYPE
 * carries over from one case to the next.
 */
#include "engine/markup/parser/dtd_parse_context.h"

#include <gtest/gtest.h>

#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_name_lookup.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/files/tl_file.h"
#include "foundation/files/tl_file_wrapper.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"

namespace {

class DTDParseContextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitCharSets();
    InitMultiLanguageService();
    GetEncodingTable().Fill();
  }
  static void TearDownTestSuite() {
    ReleaseMultiLanguageService();
    ReleaseMultiLanguageObjects();
  }
};

struct ProbeCase {
  const char16_t* text;
  const char16_t* expected;
};

TEST_F(DTDParseContextTest, TextsGiveTheirDoctypeElseTheirSchemaLocation) {
  // The second case has both a DOCTYPE and a schemaLocation and must give the former. The one with
  // the word inside a comment must give nothing, since the tokenizer does not report comments as
  // directives.
  const ProbeCase cases[] = {
      {u"<!-- first --><!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"><html></html>",
       u"DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\""},
      {u"<!doctype html><p>schemaLocation=\"later\"</p>", u"doctype html"},
      {u"<?xml version=\"1.0\"?>\n<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
       u"   xsi:schemaLocation=\"urn:example:r r.xsd\"><x/></r>",
       u"urn:example:r r.xsd"},
      {u"<html><body><!-- DOCTYPE in a comment --></body></html>", u""},
      {u"", u""},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(std::u16string_view(c.text)));
    EntityEncoder encoder(nullptr, 65001);
    DTDParseContext context(&encoder);
    // Filled beforehand so that the cases expecting an empty result prove that old content is
    // cleared.
    CString doctype(u"stale");
    context.DoctypeOfText(doctype, c.text);
    EXPECT_EQ(doctype, c.expected);
  }
}

TEST_F(DTDParseContextTest, AnEncoderWithoutCodePageTakesTheDeclaredOne) {
  // Page -1 is what makes the encoder ask for detection, so this takes the branch that the cases
  // with a fixed page skip.
  EntityEncoder encoder(nullptr, -1);
  ASSERT_TRUE(encoder.NeedsEncodingDetection());
  DTDParseContext context(&encoder);
  CString doctype;
  context.DoctypeOfText(doctype, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE r SYSTEM \"r.dtd\"><r/>");
  EXPECT_EQ(doctype, u"DOCTYPE r SYSTEM \"r.dtd\"");
  // The page must still be set after the probe, not just while the detector runs.
  EXPECT_EQ(encoder.GetCodePage(), 65001);
  EXPECT_FALSE(encoder.NeedsEncodingDetection());
}

TEST_F(DTDParseContextTest, FilesAreProbedFromTheStartAndLeftRewound) {
  pl::ScratchFolder scratch;
  const std::string withDoctype = scratch.Write("a.html", "<!-- x --><!DOCTYPE html>\n<html>\xC3\xA9</html>");
  // The first attribute is spelled with a capital S and so does not match the case-sensitive
  // search; the result has to come from the second one.
  const std::string withSchema =
      scratch.Write("b.xml", "<r xsi:noNamespaceSchemaLocation=\"b.xsd\" xsi:schemaLocation=\"urn:b b.xsd\"/>");
  const std::string plain = scratch.Write("c.html", "<p>nothing</p>");
  const std::pair<std::string, const char16_t*> cases[] = {
      {withDoctype, u"DOCTYPE html"}, {withSchema, u"urn:b b.xsd"}, {plain, u""}};
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(path);
    TLFile file(CString(pl::FromUtf8(path)), CFile::modeRead, 65001);
    TLFileWrapper wrapper(&file);
    file.Seek(3, CFile::begin);  // the probe reads from the start whatever the position
    // Deliberately a different page from the 65001 the file is opened with, so the comparison
    // below shows that the probe took over the page of the file.
    EntityEncoder encoder(nullptr, 932);
    DTDParseContext context(&encoder);
    CString doctype;
    context.DoctypeOfFile(doctype, &wrapper);
    EXPECT_EQ(doctype, expected);
    EXPECT_EQ(encoder.GetCodePage(), wrapper.GetCodePage());
    // Holds for all three files, whether the probe stopped at a DOCTYPE or went on to read the
    // whole text.
    EXPECT_EQ(wrapper.GetPosition(), 0u);
  }
}

TEST(TagNameLookupTest, NamesIgnoreCaseAndNewOnesAreRegistered) {
  EXPECT_EQ(LookupTagId(u"p"), TAG_P);
  EXPECT_EQ(LookupTagId(u"TABLE"), TAG_TABLE);
  // A name that is not built in gets an id from the run-time range on first lookup. Looking it up
  // again in other letter case must return that same id, not register a second one.
  const CORVEL_TAG_ID made = LookupTagId(u"probe:Made-Up");
  EXPECT_GE(made, kFirstRunTimeTagId);
  EXPECT_EQ(LookupTagId(u"PROBE:MADE-UP"), made);
  // Compared without case because the test does not depend on which spelling the registry keeps.
  EXPECT_EQ(CString(LookupTagName(made)).CompareNoCase(u"probe:made-up"), 0);
  EXPECT_EQ(CString(LookupTagName(TAG_P)).CompareNoCase(u"p"), 0);
}

}  // namespace
