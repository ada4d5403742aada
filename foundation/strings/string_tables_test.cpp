/*
 * Checks the string parser, the cached form and the lookup functions, from markup held in memory
 * up to files in the configuration folders. The StringParser tests run their markup through
 * Parsed, which keeps the table, the reports and the cached form for the checks. The StringTables
 * tests write their files before the first lookup, because that lookup loads them, and one that
 * wants a fresh load calls FreeStringTables first. The last test looks up a list of keys without
 * writing any string file.
 */
#include "foundation/strings/string_tables.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/strings/string_cache_form.h"
#include "foundation/strings/string_parser_context.h"
#include "platform/win/system/message_box.h"

namespace fs = std::filesystem;

namespace {

// The body is inserted as it stands, so it must already be valid markup with special characters
// escaped.
std::string StringFile(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n" + body + "</strings>\n";
}

// Parses a text into a fresh table, collecting the reports.
struct Parsed {
  explicit Parsed(const std::u16string& text) {
    EntityEncoder encoder(nullptr, -1);
    StringParserContext context(table, &encoder);
    // The sink is a plain function without captures, so this object travels as the user pointer
    // and the reports land in its own list.
    context.SetErrorSink(
        [](void* user, const CString& message) { static_cast<Parsed*>(user)->reports.push_back(message); }, this);
    ok = context.ParseText(CString(text), u"test.xml");
    // Copied out because the context, which owns the form, ends with the constructor.
    form = context.CacheForm();
  }
  std::u16string Key(const char16_t* key) const {
    const char16_t* text = table.FindKey(key);
    // The marker tells a missing key from a key whose text is empty.
    return text ? text : u"<none>";
  }
  bool Reported(const char16_t* part) const {
    for (const CString& report : reports) {
      if (report.Find(part) >= 0) return true;
    }
    return false;
  }

  StringTable table;
  std::vector<CString> reports;
  std::u16string form;
  bool ok = false;
};

// Each row is wrapped in a root element and parsed by itself; the second field is the text that
// key "a" must have afterwards.
TEST(StringParser, IfAndElseChooseTheBranchThatCounts) {
  struct Case {
    const char16_t* text;
    const char16_t* a;
  };
  // In the nested row the outer "if" is false and raises the skip depth to 1. The inner one is
  // true and leaves it at 1, its "else" raises it to 2, its end brings it back to 1 and the outer
  // end to 0. So x, y and z are all skipped and only "out" is stored. The row with the self-closed
  // "if" checks that such a tag leaves no skipping behind.
  const Case cases[] = {
      {u"<if product=\"quillory\"><string id=\"a\" value=\"1\"/><else/><string id=\"a\" value=\"2\"/></if>", u"1"},
      {u"<if product=\"other\"><string id=\"a\" value=\"1\"/><else/><string id=\"a\" value=\"2\"/></if>", u"2"},
      {u"<if platform=\"windows\" lang=\"x\"><string id=\"a\" value=\"1\"/></if>", u"1"},
      {u"<if platform=\"mac\"><string id=\"a\" value=\"1\"/></if><string id=\"a\" value=\"after\"/>", u"after"},
      {u"<if product=\"Quillory\"><string id=\"a\" value=\"1\"/></if>", u"<none>"},
      {u"<if product=\"no\"><if product=\"quillory\"><string id=\"a\" value=\"x\"/><else/>"
       u"<string id=\"a\" value=\"y\"/></if><string id=\"a\" value=\"z\"/></if><string id=\"a\" value=\"out\"/>",
       u"out"},
      {u"<if product=\"no\"/><string id=\"a\" value=\"self-closed if\"></string>", u"self-closed if"},
      {u"<group><deeper><string id=\"a\" value=\"&lt;deep&gt; &amp; &#233;\"/></deeper></group>", u"<deep> & \u00E9"},
      {u"<String id=\"a\" value=\"1\"/>", u"<none>"},
  };
  for (const Case& c : cases) {
    const Parsed parsed(std::u16string(u"<strings>") + c.text + u"</strings>");
    EXPECT_TRUE(parsed.ok) << pl::ToUtf8(std::u16string_view(c.text));
    EXPECT_EQ(parsed.Key(u"a"), c.a) << pl::ToUtf8(std::u16string_view(c.text));
    // A collision is the one report that would not fail a row.
    EXPECT_TRUE(parsed.reports.empty() || parsed.Reported(u"collides")) << pl::ToUtf8(std::u16string_view(c.text));
  }
}

TEST(StringParser, ReportsProblemsAndKeepsWhatCameBefore) {
  // Four strings cause three kinds of report, yet parsing goes on: 1200 lies in the reserved
  // range, the second 70000 collides with the first, and the last string has no id.
  const Parsed reserved(
      u"<strings><string id=\"1200\" value=\"r\"/><string id=\"70000\" value=\"n\"/>"
      u"<string id=\"70000\" value=\"again\"/><string value=\"no id\"/></strings>");
  EXPECT_TRUE(reserved.ok);
  EXPECT_TRUE(reserved.Reported(u"reserved for resources (0-65535)"));
  EXPECT_TRUE(reserved.Reported(u"collides with a previously defined string"));
  EXPECT_TRUE(reserved.Reported(u"missing or empty \"id\" attribute"));
  // A report carries the display name that was given to ParseText.
  EXPECT_TRUE(reserved.Reported(u"test.xml(1,"));
  // The colliding text replaced the first one.
  EXPECT_EQ(std::u16string(reserved.table.FindNumber(70000)), u"again");
  EXPECT_EQ(std::u16string(reserved.table.FindNumber(1200)), u"r");
  // The string without an id is stored under the empty key.
  EXPECT_EQ(reserved.Key(u""), u"no id");

  // No "if" is open at this "else", so StartTag returns false and parsing ends there. The string
  // before it is already stored, the one after it is not reached.
  const Parsed stray(u"<strings><string id=\"kept\" value=\"k\"/><else/><string id=\"lost\" value=\"l\"/></strings>");
  EXPECT_FALSE(stray.ok);
  EXPECT_TRUE(stray.Reported(u"<else> tags can only be used in <if> tags"));
  EXPECT_EQ(stray.Key(u"kept"), u"k");
  EXPECT_EQ(stray.Key(u"lost"), u"<none>");

  // The first "else" sets the flag of the open "if"; the second finds it set and makes EndStartTag
  // fail.
  const Parsed twice(u"<strings><if><else/><else/></if></strings>");
  EXPECT_FALSE(twice.ok);
  EXPECT_TRUE(twice.Reported(u"two <else/> tags in the same <if> tag"));

  // A string is stored when its own start tag ends, so "a" is there although the "if" and the root
  // never close.
  const Parsed open(u"<strings><if><string id=\"a\" value=\"1\"/>");
  EXPECT_FALSE(open.ok);
  EXPECT_EQ(open.reports.size(), 1u) << "the elements still open";
  EXPECT_EQ(open.Key(u"a"), u"1");
  // The end of the "if" comes while the string inside it is still the innermost open element, so
  // the parse fails.
  const Parsed crossed(u"<strings><if><string id=\"a\" value=\"1\"></if></string></strings>");
  EXPECT_FALSE(crossed.ok);
}

TEST(StringParser, LongDigitKeysAreKeysAndTheCacheFormReadsBack) {
  // Eleven digits are too long for a number, and 4294967296 is one more than 32 bits hold, so both
  // stay keys. 4294967295 just fits and becomes a number.
  const Parsed parsed(
      u"<strings><string id=\"12345678901\" value=\"eleven digits\"/>"
      u"<string id=\"4294967296\" value=\"past 32 bits\"/>"
      u"<string id=\"4294967295\" value=\"largest\"/><string id=\"k\" value=\"v\"/></strings>");
  EXPECT_EQ(parsed.Key(u"12345678901"), u"eleven digits");
  EXPECT_EQ(parsed.Key(u"4294967296"), u"past 32 bits");
  EXPECT_EQ(std::u16string(parsed.table.FindNumber(0xFFFFFFFF)), u"largest");

  StringTable copy;
  // Reading the form into an empty table must give the same texts under the same keys and numbers
  // as the parse did.
  ReadStringCacheForm(parsed.form, copy);
  EXPECT_EQ(std::u16string(copy.FindKey(u"12345678901")), u"eleven digits");
  EXPECT_EQ(std::u16string(copy.FindNumber(0xFFFFFFFF)), u"largest");
  EXPECT_EQ(std::u16string(copy.FindKey(u"k")), u"v");

  std::u16string form;
  AppendKeyedStringRecord(form, u"first", u"1");
  AppendNumberedStringRecord(form, 70001, u"second");
  // The unit 7 starts no known record, so the reader returns there and does not reach the intact
  // record behind it.
  form += u'\x07';
  AppendKeyedStringRecord(form, u"after", u"x");
  StringTable damaged;
  ReadStringCacheForm(form, damaged);
  EXPECT_EQ(std::u16string(damaged.FindNumber(70001)), u"second");
  EXPECT_EQ(damaged.FindKey(u"after"), nullptr) << "reading stops at an unknown record";

  std::u16string cut;
  AppendKeyedStringRecord(cut, u"whole", u"w");
  AppendKeyedStringRecord(cut, u"cut", u"longer text");
  // The last text keeps 8 of its 11 units while its length still says 11. The reader sees that it
  // runs past the end and stores the empty text under the key.
  cut.resize(cut.size() - 3);
  StringTable partial;
  ReadStringCacheForm(cut, partial);
  EXPECT_EQ(std::u16string(partial.FindKey(u"whole")), u"w");
  EXPECT_EQ(std::u16string(partial.FindKey(u"cut")), u"") << "a text running past the end is empty";
}

using StringTables = ConfigurationTest;

// Files from three places share one listing. The user's x.xml stands in for the shipped one as a
// whole, so "only" disappears with it. Both b.xml and y.xml define "b", and the one loaded later
// wins. The .txt file is not picked up by the walk for .xml files.
TEST_F(StringTables, UserCopiesWinAndLaterFilesOverride) {
  WriteShared("Strings/x.xml", StringFile("<string id=\"a\" value=\"shipped\"/><string id=\"only\" value=\"o\"/>"));
  WriteUser("Strings/x.xml", StringFile("<string id=\"a\" value=\"mine\"/>"));
  WriteShared("Strings/y.xml", StringFile("<string id=\"b\" value=\"y\"/>"));
  WriteAllUsers("Strings/b.xml", StringFile("<string id=\"b\" value=\"from b\"/>"));
  WriteShared("Strings/notes.txt", StringFile("<string id=\"c\" value=\"not a string file\"/>"));
  // The first lookup loads the files, so all of them must be written before this line.
  EXPECT_EQ(std::u16string(LookupLocalizedString(u"a")), u"mine");
  EXPECT_EQ(std::u16string(LookupLocalizedString(u"only")), u"") << "the user's file replaces the whole file";
  EXPECT_EQ(std::u16string(LookupLocalizedString(u"b")), u"y") << "the program's y.xml is loaded last";
  EXPECT_EQ(std::u16string(LookupLocalizedString(u"c")), u"");
  EXPECT_EQ(std::u16string(LookupLocalizedString(u"missing")), u"");
  // Starts with other text to show that the call replaces the content instead of adding to it.
  CString out = u"stale";
  EXPECT_EQ(GetLocalizedString(out, u"a"), u"mine");
}

// Follows the two ways to a numbered text: 70000 comes from the string file, while 1200 must come
// from the resource library although the file defines it too.
TEST_F(StringTables, IfElseNumbersAndResourceTexts) {
  UseResourceLibrary();
  WriteShared("Strings/x.xml",
              StringFile("<if product=\"quillory\"><string id=\"a\" value=\"1\"/><else/>"
                         "<string id=\"a\" value=\"2\"/></if>"
                         "<if product=\"other\"><string id=\"b\" value=\"1\"/><else/>"
                         "<string id=\"b\" value=\"2\"/></if>"
                         "<string id=\"70000\" value=\"seventy thousand\"/><string id=\"1200\" value=\"from file\"/>"));
  EXPECT_EQ(std::u16string(LookupLocalizedString(u"a")), u"1");
  EXPECT_EQ(std::u16string(LookupLocalizedString(u"b")), u"2");
  EXPECT_EQ(std::u16string(LookupNumberedString(70000)), u"seventy thousand");
  // An all-digit key takes the same way as the number itself.
  EXPECT_EQ(std::u16string(LookupLocalizedString(u"70000")), u"seventy thousand");
  const char16_t* resource = LookupNumberedString(1200);
  EXPECT_EQ(std::u16string(resource), u"Ctrl+") << "ids up to 65535 are the resource library's";
  // Compares addresses, not texts: the second call must hand out the copy stored by the first.
  EXPECT_EQ(LookupNumberedString(1200), resource) << "the same copy again";
  EXPECT_EQ(std::u16string(LookupLocalizedString(u"1200")), u"Ctrl+");
  // 54321 is within the resource range and 70001 above it; a number without a text gives the empty
  // text on both ways.
  EXPECT_EQ(std::u16string(LookupNumberedString(54321)), u"");
  EXPECT_EQ(std::u16string(LookupNumberedString(70001)), u"");

  CString out;
  EXPECT_EQ(FormatNumberedString(out, 70000), u"seventy thousand");
}

// The arguments are counted from 0, so "%s^1 then %s^0" with A and B gives "B then A", and "%%"
// gives a single percent sign.
TEST_F(StringTables, FormattedTextsAndMessageBoxes) {
  WriteShared("Strings/x.xml", StringFile("<string id=\"m/swap\" value=\"%s^1 then %s^0\"/>"
                                          "<string id=\"m/pct\" value=\"%d%% done\"/>"));
  CString out;
  EXPECT_EQ(FormatLocalizedString(out, u"m/swap", u"A", u"B"), u"B then A");
  EXPECT_EQ(FormatLocalizedString(out, u"m/pct", 50), u"50% done");
  pl::ScriptedMessageBoxes boxes;
  // One answer is set for two boxes: the first returns it, and the second, which has only an OK
  // button, returns IDOK.
  boxes.Answer(IDNO);
  EXPECT_EQ(LocalizedMessageBox(u"missing/key", MB_YESNO), IDNO);
  EXPECT_EQ(LocalizedMessageBoxFormat(u"m/swap", MB_OK, u"x", u"y"), IDOK);
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, u"") << "a missing text shows an empty message";
  EXPECT_EQ(boxes.Shown()[1].text, u"y then x");
}

// Each step frees the tables before the next lookup; otherwise the texts still in memory would
// answer and the cache would not be asked.
TEST_F(StringTables, UnchangedFilesAreReadFromTheCache) {
  const std::string file = WriteShared("Strings/x.xml", StringFile("<string id=\"a\" value=\"first\"/>"));
  const fs::file_time_type written = fs::last_write_time(file);
  EXPECT_EQ(std::u16string(LookupLocalizedString(u"a")), u"first");
  FreeStringTables();

  // The same time with other content: only a read of the cached form gives
  // the old text.
  WriteShared("Strings/x.xml", StringFile("<string id=\"a\" value=\"second\"/>"));
  // Writing the file changed its time, so the old one is put back to make the cache entry match
  // again.
  fs::last_write_time(file, written);
  EXPECT_EQ(std::u16string(LookupLocalizedString(u"a")), u"first");
  FreeStringTables();

  SaveFileCache(true);  // across a restart too
  EXPECT_EQ(std::u16string(LookupLocalizedString(u"a")), u"first");
  FreeStringTables();

  // With another time the entry no longer matches, so the file is read. Its new content has not
  // been parsed in this process before, so the parser runs and "second" appears.
  fs::last_write_time(file, written + std::chrono::seconds(5));
  EXPECT_EQ(std::u16string(LookupLocalizedString(u"a")), u"second") << "a new time parses again";
}

// Guards against a key that is used in the program but has no text: such a lookup gives the empty
// text and no error, so the gap would otherwise show only as a blank message.
TEST(ShippedStrings, EveryKeyTheProgramLooksUpHasAText) {
  const char16_t* keys[] = {
      u"templates/error/unbalanced tag",
      u"templates/parse/unbalanced tag",
      u"templates/parse/early close",
      u"templates/parse/eof",
      u"templates/parse/memory",
      u"templates/parse/overflow",
      u"templates/parse/preprocess",
      u"templates/parse/postprocess",
      u"templates/parse/unspecified",
      u"templates/parse/unknown",
      u"js/error/opening file",
      u"js/error/can't open script",
      u"documentTypes/cannotLoadDocumentTypeErrMsg",
      u"UnicodeNormalizationForm/None",
      u"UnicodeNormalizationForm/C",
      u"UnicodeNormalizationForm/D",
      u"UnicodeNormalizationForm/KC",
      u"UnicodeNormalizationForm/KD",
      u"imageToolbar/autoresizeWarning",
      u"workspace/publish/image shared assets",
      u"workspace/publish/image too big",
      u"sitesetup/wizard/error/conn/proxyauth",
  };
  // A lookup never returns null, so its first unit can be read directly; it is 0 for a missing
  // text as well as for an empty one.
  for (const char16_t* key : keys) EXPECT_NE(*LookupLocalizedString(key), 0) << pl::ToUtf8(std::u16string_view(key));
  CString out;
  // Checks the finished sentence too, so the placeholders in the text must fit a path followed by
  // a number.
  FormatLocalizedString(out, u"js/error/can't open script", u"C:\\a.js", 2);
  EXPECT_EQ(out, u"The script file \"C:\\a.js\" cannot be opened (file error 2).");
  // The tables belong to the whole process, so the ones loaded here are dropped before another
  // test can see them.
  FreeStringTables();
  SaveFileCache(false);
}

}  // namespace
