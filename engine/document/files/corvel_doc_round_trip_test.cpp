// Open then save without an edit gives the file's bytes back; where it
// cannot, the user is asked before anything is written.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/runs/run.h"
#include "platform/win/system/message_box.h"

namespace {

// Each test writes raw bytes to a scratch file, opens them with a real CorvelDoc, and in most
// cases saves over the same path and reads the file back. Scripted message boxes stand in for the
// user, so a test can check both how often it was asked and what the text said. gtest builds a new
// fixture for each test, but the cases inside one test share its folder and often rewrite the same
// file name, so a case has to write its page before it opens it.
class CorvelDocRoundTrip : public ::testing::Test {
 protected:
  std::string Bytes(const CString& path) { return ReadFileBytes(pl::ToUtf8(path.View())); }
  // Saves the page written from the bytes, answering OK to the one question
  // about bytes that did not decode; that question's list of changes and the
  // saved bytes are as given.
  void ExpectSaveAsksAbout(const char* file, const std::string& bytes, const std::string& changes,
                           const std::string& saved) {
    // The page goes through the disk because decoding happens on open; that is where undecodable
    // bytes are noticed and remembered for the save.
    const CString path = scratch_.Write(file, bytes);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // The boxes are set up after the open, so the count below is about the save.
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_TRUE(doc.SaveToFile(path, FALSE));
    // This must be fatal, since the next line indexes the first box. A fatal check only leaves
    // this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop their own loop.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::u16string& text = boxes.Shown()[0].text;
    // ConfirmChangingBytes joins the general warning and the list of changes with an empty line.
    // Cutting at the first one and skipping its two characters leaves the list alone, so the
    // wording of the warning may change as long as it holds no empty line itself.
    const size_t blank = text.find(u"\n\n");
    ASSERT_NE(blank, std::u16string::npos);
    EXPECT_EQ(pl::ToUtf8(text.substr(blank + 2)), changes);
    EXPECT_EQ(Bytes(path), saved);
  }

  DocumentTestServices services_;
  ScratchFolder scratch_{"corvel_doc_round_trip"};
};

// Gives the bytes without a byte-order mark, so callers put FF FE or FE FF in front. U+00E9
// becomes E9 00 in little-endian order and 00 E9 in big-endian. Surrogate pairs are already two
// units in the string and need no special care.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes;
  for (const char16_t ch : text) {
    const char low = static_cast<char>(ch & 0xFF), high = static_cast<char>(ch >> 8);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// A long page of every UTF-8 sequence length and line-end style, decoded in
// place in the back half of its text's buffer.
std::string LongUtf8Page() {
  // The declaration comes first so that the page is read as UTF-8 without a mark.
  std::string page = "<meta charset=\"utf-8\">\n";
  // The size is tested before whole blocks are added, so the page ends a little past 1 MiB and
  // never in the middle of a sequence.
  while (page.size() < (std::size_t{1} << 20)) {
    // The characters take 2, 3 and 4 bytes beside the one-byte ASCII, and CR LF and LF both fall
    // inside one paragraph; the next block adds a lone CR.
    page += "<p class=\"c\">caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 &amp; line\r\nnext\nlast</p>\r\n";
    page += "<!-- note\r\n -->\n<pre>\r\n1\n2\r</pre>\r";
  }
  return page;
}

// Pages starting with this are decoded as EUC-JP whatever their bytes are, which is how the UTF-8
// text in some cases comes to be undecodable.
constexpr char kEucJpMeta[] = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-jp\">";

TEST_F(CorvelDocRoundTrip, UnchangedSaveGivesTheBytesBackOrAsksFirst) {
  // kSame wants no question and identical bytes. The other two want exactly one question:
  // kAskCancel leaves the file alone, kAskSave answers OK and lets the bytes change.
  enum Expect { kSame, kAskCancel, kAskSave };
  struct Case {
    const char* name;
    std::string bytes;
    Expect expect;
  };
  // Some literals are split after a hex escape because a following "a" or "b" would be read as
  // another hex digit. Those with zero bytes pass their length, as a plain literal would end at
  // the first zero. The odd UTF-16 pages end in half a unit, which the save has to put back after
  // the encoded text.
  const Case cases[] = {
      {"frameset.html",
       "<html><head><title>f</title></head>\n<frameset cols=\"50%,50%\"><frame src=\"a.html\"><frame "
       "src=\"b.html\"></frameset>\n</html>\n",
       kSame},
      {"frameset_noframes.html",
       "<html><frameset cols=\"50%,50%\"><frame src=\"a.html\"></frameset><noframes><body><p>n</p>"
       "</body></noframes></html>",
       kSame},
      {"frameset_bare.html", "<frameset rows=\"*\"><frame src=\"a.html\"></frameset>", kSame},
      {"crlf.html", "<html>\r\n<body>\r\n<p>a\r\nb</p>\r\n</body>\r\n</html>\r\n", kSame},
      {"cr.html", "<html>\r<body>\r<p>a\rb</p>\r</body>\r</html>\r", kSame},
      {"lf.html", "<html>\n<body>\n<p>a\nb</p>\n</body>\n</html>\n", kSame},
      {"mixed.html", "<html>\r\n<body>\n<p>a\r\nb\nc</p>\r<!-- x\r\ny\nz -->\n</body>\r\n</html>\n", kSame},
      {"mixed_implied_ends.html",
       "<h2>1</h2>\n<p>a &ndash; b\n<table border=0><tr><td>x<td>y<br>\n</table>\n<!-- 1 -->\n"
       "<h2>2</h2>\r\n<p>a &ndash; b\r\n<table border=0><tr><td>x<td>y<br>\r\n</table>\r\n<!-- 2 -->\r\n",
       kSame},
      {"lf_cr.html", "<html>\n\r<body>\n\r<p>a</p>\r\n\r\n</body></html>", kSame},
      {"mixed_attributes.html", "<p\r\nclass=\"a\"\ntitle=\"b\r\nc\">x</p>\n<pre>\r\n1\n2\r</pre>", kSame},
      {"utf16le_declared_odd.html", "<meta charset=\"UTF-16\">", kSame},
      {"utf16le_mark_odd.html", "\xFF\xFE" + Utf16(u"<p>caf\u00E9</p>", false) + "!", kSame},
      {"utf16be_mark_odd.html", "\xFE\xFF" + Utf16(u"<p>caf\u00E9</p>\r\n", true) + "\x01", kSame},
      {"utf16le_mark_even.html", "\xFF\xFE" + Utf16(u"<p>caf\u00E9</p>\n", false), kSame},
      {"eucjp.html", std::string(kEucJpMeta) + "<p>\xC6\xFC\xCB\xDC</p>", kSame},
      {"utf8.html", "<meta charset=\"utf-8\"><p>caf\xC3\xA9</p>", kSame},
      {"utf8_under_eucjp_cancel.html", std::string(kEucJpMeta) + "<p>\xE6\x97\xA5\xE6\x9C\xAC</p>", kAskCancel},
      {"utf8_under_eucjp_save.html", std::string(kEucJpMeta) + "<p>\xE6\x97\xA5\xE6\x9C\xAC</p>", kAskSave},
      {"invalid_utf8_cancel.html", "<meta charset=\"utf-8\"><p>caf\xE9 \xFF</p>", kAskCancel},
      {"invalid_utf8_save.html", "<meta charset=\"utf-8\"><p>caf\xE9 \xFF</p>", kAskSave},
      {"long_utf8.html", LongUtf8Page(), kSame},
      {"utf8_every_length.html", "<meta charset=\"utf-8\"><p>\xEF\xBF\xBD \xF0\x9F\x98\x80 \xE4\xB8\xAD</p>", kSame},
      {"overlong_utf8.html", "<meta charset=\"utf-8\"><p>\xC0\xAF</p>", kAskCancel},
      {"utf8_surrogate.html", "<meta charset=\"utf-8\"><p>\xED\xA0\x80</p>", kAskCancel},
      {"utf8_cut_at_end.html", "<meta charset=\"utf-8\"><p>caf</p>\xC3", kAskCancel},
      // U+FFFF is a character like any other to a page: it comes back as it was.
      {"utf8_uffff_text.html",
       "a\xEF\xBF\xBF"
       "b",
       kSame},
      {"utf8_uffff_declared.html",
       "<meta charset=\"utf-8\"><p>a\xEF\xBF\xBF"
       "b</p>",
       kSame},
      {"utf8_uffff_comment.html",
       "<meta charset=\"utf-8\"><!-- a\xEF\xBF\xBF"
       "b -->",
       kSame},
      {"utf8_uffff_attribute.html",
       "<meta charset=\"utf-8\"><p title=\"a\xEF\xBF\xBF"
       "b\">x</p>",
       kSame},
      {"utf8_uffff_script.html",
       "<meta charset=\"utf-8\"><script>var s = 'a\xEF\xBF\xBF"
       "b';</script>",
       kSame},
      {"utf8_mark_uffff.html",
       "\xEF\xBB\xBF<p>a\xEF\xBF\xBF"
       "b</p>",
       kSame},
      {"utf16le_uffff.html", "\xFF\xFE" + Utf16(u"<p>a\uFFFFb</p><!--\uFFFF--><p title=\"\uFFFF\">x</p>", false),
       kSame},
      {"utf16be_uffff.html", "\xFE\xFF" + Utf16(u"<script>'\uFFFF'</script>", true), kSame},
      // A page keeps its byte-order mark however short it is.
      {"utf8_mark_short.html",
       "\xEF\xBB\xBF"
       "a",
       kSame},
      {"utf8_mark_only.html", "\xEF\xBB\xBF", kSame},
      {"utf8_mark_nine.html", "\xEF\xBB\xBF<p>a</", kSame},
      {"utf8_mark_cut.html", "\xEF\xBB\xBF<p>\xC3", kAskCancel},
      {"utf16le_mark_short.html",
       std::string("\xFF\xFE"
                   "a\0b\0",
                   6),
       kSame},
      {"utf16be_mark_short.html", std::string("\xFE\xFF\0a", 4), kSame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString path = scratch_.Write(c.name, c.bytes);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path)) << pl::ToUtf8(doc.GetLastError().View());
    pl::ScriptedMessageBoxes boxes;
    // A kAskCancel case scripts no answer, so it relies on an unanswered box returning something
    // other than IDOK.
    if (c.expect == kAskSave) boxes.Answer(IDOK);
    const BOOL saved = doc.SaveToFile(path, FALSE);
    if (c.expect == kSame) {
      EXPECT_TRUE(saved);
      EXPECT_TRUE(boxes.Shown().empty());
      EXPECT_EQ(Bytes(path), c.bytes);
      continue;
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The type packs the button set, default button and icon into one number, so each is masked
    // out before it is compared.
    EXPECT_EQ(boxes.Shown()[0].type & MB_TYPEMASK, MB_OKCANCEL);
    // The second button of an OK/Cancel box is Cancel, so pressing Enter by habit writes nothing.
    EXPECT_EQ(boxes.Shown()[0].type & MB_DEFMASK, MB_DEFBUTTON2) << "Cancel unless the user says otherwise";
    EXPECT_NE(boxes.Shown()[0].text.find(u"save anyway"), std::u16string::npos);
    if (c.expect == kAskCancel) {
      EXPECT_FALSE(saved);
      // The question comes while the page is being encoded, before the first byte goes to the
      // archive, and a refusal throws, so the save is aborted and the old content stays.
      EXPECT_EQ(Bytes(path), c.bytes) << "nothing written";
      EXPECT_NE(doc.GetLastError().Find(u"not saved"), -1);
    } else {
      EXPECT_TRUE(saved);
      EXPECT_NE(Bytes(path), c.bytes);
      // Once saved, the file holds what the page says: no second question.
      ASSERT_TRUE(doc.SaveToFile(path, FALSE));
      // The list covers both saves, so a count still at 1 means the second one was silent.
      // SaveDocumentDirect clears bytesChangeOnSave_ after a save to the document's own path;
      // without that the user would be asked on each save.
      EXPECT_EQ(boxes.Shown().size(), 1u);
    }
  }
}

// Here the file decodes cleanly and the loss arises on the way out, when the converter reports a
// substituted character.
TEST_F(CorvelDocRoundTrip, CharacterTheEncodingCannotHoldIsAskedAboutBeforeWriting) {
  // The character U+3042 stands in a comment, where it cannot be written as a character reference.
  const std::string bytes = "\xEF\xBB\xBF<html><body><!-- \xE3\x81\x82 -->x</body></html>";
  for (const int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    const CString path = scratch_.Write("lossy.html", bytes);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // Code page 1252 has no form for U+3042. It is not a Unicode code page either, so the save
    // writes no byte-order mark.
    doc.ChangeEncoding(1252, FALSE, FALSE);
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(answer);
    EXPECT_EQ(doc.SaveToFile(path, FALSE) != FALSE, answer == IDOK);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    // After OK the mark is gone and the character is "?"; after Cancel all the original bytes
    // remain, mark included.
    EXPECT_EQ(Bytes(path), answer == IDOK ? "<html><body><!-- ? -->x</body></html>" : bytes);
  }
}

// The question before a save that would change bytes names what changes:
// the characters the encoding has no form for, and where the bytes that did
// not decode stand.
TEST_F(CorvelDocRoundTrip, TheQuestionNamesWhatWillChange) {
  // Text would take references; a comment cannot.
  std::string manyLossy = "\xEF\xBB\xBF<!-- ";
  // Eight characters but seven different ones, as the first comes again at the end. The question
  // names five, up to U+304A, and counts U+304B and U+304D as "2 more", so a repeat must not be
  // counted twice.
  for (const char* ch : {"\xE3\x81\x82", "\xE3\x81\x84", "\xE3\x81\x86", "\xE3\x81\x88", "\xE3\x81\x8A", "\xE3\x81\x8B",
                         "\xE3\x81\x8D", "\xE3\x81\x82"})
    manyLossy += ch;
  manyLossy += " -->";
  const struct {
    const char* name;
    std::string bytes;
    int changeTo;  // the code page the page is saved in; 0 its own
    std::vector<std::u16string> named;
    // Parts that must be absent, such as "U+" for undecodable bytes, which are reported as bytes
    // and not as characters.
    std::vector<std::u16string> notNamed;
  } cases[] = {
      {"invalid_utf8", "<meta charset=\"utf-8\"><p>caf\xE9 \xFF</p>", 0, {u"Line 1: the bytes E9,"}, {u"U+"}},
      {"invalid_utf8_line3",
       "<meta charset=\"utf-8\">\n<p>a</p>\r\n<p>\xC3\xC3</p>\r<p>\xFF</p>",
       0,
       {u"Line 3: the bytes C3 C3,", u"Line 4: the bytes FF,"},
       {u"Line 2"}},
      {"utf8_under_eucjp", std::string(kEucJpMeta) + "\r\n<p>\xE6\x97\xA5</p>", 0, {u"Line 2: the bytes E6"}, {}},
      {"utf16_lone_surrogate",
       "\xFF\xFE" + Utf16(u"<p>a", false) + std::string("\x00\xD8", 2) + Utf16(u"</p>", false),
       0,
       {u"The bytes 00 D8"},
       {u"Line"}},
      {"lossy_1252",
       "\xEF\xBB\xBF<p>x</p>\n<!-- \xE3\x81\x82 \xF0\x9F\x98\x80 -->\n\xE3\x81\x82",
       1252,
       {u"Line 2: \"\u3042\" (U+3042)", u"Line 2: \"\U0001F600\" (U+1F600)"},
       {u"Line 3", u"the bytes"}},
      {"lossy_many", manyLossy, 1252, {u"\"\u3042\" (U+3042)", u"(U+304A)", u"And 2 more characters"}, {u"(U+304B)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CString path = scratch_.Write("named.html", c.bytes);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // With 0 the question comes from bytes that did not decode; with 1252 it comes from characters
    // the new encoding lacks.
    if (c.changeTo) doc.ChangeEncoding(c.changeTo, FALSE, FALSE);
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(doc.SaveToFile(path, FALSE));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::u16string& text = boxes.Shown()[0].text;
    EXPECT_NE(text.find(u"save anyway"), std::u16string::npos);
    for (const std::u16string& part : c.named) EXPECT_NE(text.find(part), std::u16string::npos) << pl::ToUtf8(part);
    for (const std::u16string& part : c.notNamed) EXPECT_EQ(text.find(part), std::u16string::npos) << pl::ToUtf8(part);
    EXPECT_EQ(Bytes(path), c.bytes);
  }
}

// Bytes that did not decode are named once each, with what the save writes
// for them, and no other byte of the file changes: an ASCII byte after a lead
// byte that maps to nothing is a character of its own, and the U+FFFD a
// comment cannot write as a reference is the same change, not a second one.
TEST_F(CorvelDocRoundTrip, TheQuestionNamesExactlyTheBytesThatChange) {
  constexpr char kShiftJis[] = "<meta charset=shift_jis>";
  constexpr char kEucJp[] = "<meta charset=euc-jp>";
  // The list and the saved bytes are compared whole, so an extra entry fails too. With two bad 85
  // bytes on one line the list has a single entry, yet both are written as "&#65533;", the
  // reference for U+FFFD.
  const struct {
    const char* name;
    std::string bytes;
    std::u16string changes;
    std::string saved;
  } cases[] = {
      {"sjis_lead_at", std::string(kShiftJis) + "<p>\x85\x40</p>",
       u"Line 1: the bytes 85, not valid in the page's encoding, will be written as \"&#65533;\".",
       std::string(kShiftJis) + "<p>&#65533;@</p>"},
      {"sjis_two_leads", std::string(kShiftJis) + "<p>\x85\x41\x85\x7e</p>",
       u"Line 1: the bytes 85, not valid in the page's encoding, will be written as \"&#65533;\".",
       std::string(kShiftJis) + "<p>&#65533;A&#65533;~</p>"},
      {"eucjp_text", std::string(kEucJp) + "\n<p>\xac-x</p>",
       u"Line 2: the bytes AC, not valid in the page's encoding, will be written as \"&#65533;\".",
       std::string(kEucJp) + "\n<p>&#65533;-x</p>"},
      {"eucjp_comment", std::string(kEucJp) + "<!--\xac-->",
       u"Line 1: the bytes AC, not valid in the page's encoding, will be written as \"?\".",
       std::string(kEucJp) + "<!--?-->"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(ExpectSaveAsksAbout("exact.html", c.bytes, pl::ToUtf8(c.changes), c.saved));
  }
}

// Every line holding bytes that did not decode is named, the first few of
// them when there are many, and OK writes each of them as the question says.
TEST_F(CorvelDocRoundTrip, TheQuestionNamesEveryPlaceWhoseBytesChange) {
  constexpr char kShiftJis[] = "<meta charset=shift_jis>";
  constexpr char kEucJp[] = "<meta charset=euc-jp>";
  // Builds the expected list from pairs of line and bytes, with a line feed between entries and
  // none at the end, as the comparison is exact.
  const auto named = [](std::initializer_list<std::pair<int, const char*>> places) {
    std::string out;
    for (const auto& [line, bytes] : places) {
      if (!out.empty()) out += "\n";
      out += "Line " + std::to_string(line) + ": the bytes " + bytes +
             ", not valid in the page's encoding, will be written as \"&#65533;\".";
    }
    return out;
  };
  std::string eightLines = kEucJp;
  std::string eightSaved = kEucJp;
  for (int i = 0; i < 8; ++i) {
    eightLines += "\n<p>\xac</p>";
    eightSaved += "\n<p>&#65533;</p>";
  }
  // Valid double-byte characters, A4 A2 in EUC-JP and 82 A0 in Shift_JIS, sit among the bad bytes
  // and must come back unchanged and unnamed.
  const struct {
    const char* name;
    std::string bytes;
    std::string changes;
    std::string saved;
  } cases[] = {
      {"eucjp_lines_2_3_4", std::string(kEucJp) + "\n<p>\xac-a</p>\r\n<p>\xa4\xa2 \xad-b</p>\r<p>\xae</p>",
       named({{2, "AC"}, {3, "AD"}, {4, "AE"}}),
       std::string(kEucJp) + "\n<p>&#65533;-a</p>\r\n<p>\xa4\xa2 &#65533;-b</p>\r<p>&#65533;</p>"},
      {"sjis_lines_2_and_4", std::string(kShiftJis) + "\n<p>\x85\x40</p>\n<p>\x82\xa0</p>\n<p>\x86\x41</p>",
       named({{2, "85"}, {4, "86"}}), std::string(kShiftJis) + "\n<p>&#65533;@</p>\n<p>\x82\xa0</p>\n<p>&#65533;A</p>"},
      {"eucjp_eight_lines", eightLines,
       named({{2, "AC"}, {3, "AC"}, {4, "AC"}, {5, "AC"}, {6, "AC"}}) +
           "\nAnd 3 more places where bytes not valid in the page's encoding will be written differently.",
       eightSaved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(ExpectSaveAsksAbout("every.html", c.bytes, c.changes, c.saved));
  }
}

// The first text run inside the nth P of the body.
::Run* ParagraphText(CorvelDoc& doc, int nth) {
  // Looks at direct children of the body, so a paragraph nested in a table or a block is not
  // counted.
  for (::Run* run = doc.GetBodyRun()->FirstChildRaw(); run; run = run->NextRaw()) {
    // nth counts from 0 and drops only at a P, because the tag is tested first. With nth 1 the
    // first P lowers it to 0 and is passed over, and the second is searched.
    if (run->tag != TAG_P || nth-- > 0) continue;
    for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->IsText()) return child;
    }
  }
  return nullptr;
}

// Makes one edit as the editor would: the range edit is opened inside the edit, so it has to be
// committed before EndEdit closes the outer one.
void TypeAt(CorvelDoc& doc, ::Run* text, int offset, const char16_t* typed) {
  RunRange range;
  range.SetRunSpan(text, text);
  ASSERT_EQ(doc.BeginEdit(range, EditDescriptor(122)), S_OK);
  doc.BeginRangeEdit(range);
  // Counts UTF-16 units without the terminator; InsertText must report the same number, or part of
  // the text was not taken.
  const int count = static_cast<int>(std::char_traits<char16_t>::length(typed));
  ASSERT_EQ(text->InsertText(offset, typed, count), count);
  doc.SetModifiedFlag(TRUE);
  doc.CommitRangeEdit(range, 1, 0);
  doc.EndEdit();
}

// For a page with mixed line ends WriteSource writes LF throughout and then lineEnds_ restores
// each line's own style. An edit that adds a line must not shift the styles of the lines after it,
// which is what the untouched tail checks.
TEST_F(CorvelDocRoundTrip, EditingOneParagraphOfAMixedLineEndPageChangesOnlyItsBytes) {
  const std::string head = "<html>\r\n<body>\n<p>one\r\nline\n</p>\r";
  const std::string second = "<p>two\nlines\r\nhere</p>";
  const std::string tail = "\n<p>three\rand\r\nmore</p>\r\n</body>\n</html>\r\n";
  struct Case {
    const char* name;
    const char16_t* typed;
    // Offsets count a CR LF as one character. In the second paragraph "two" and its line end take
    // 0 to 3, "lines" and its CR LF 4 to 9, so 10 is just before "here".
    int offset;
    std::string edited;  // the second paragraph after the edit
  };
  const Case cases[] = {
      {"word", u"Q", 0, "<p>Qtwo\nlines\r\nhere</p>"},
      {"in the last line", u"Q", 10, "<p>two\nlines\r\nQhere</p>"},
      // The new line end takes the page's style (its first, CR LF).
      {"a new line", u"Q\n", 0, "<p>Q\r\ntwo\nlines\r\nhere</p>"},
      {"a line broken", u"\n", 2, "<p>tw\r\no\nlines\r\nhere</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString path = scratch_.Write("mixed.html", head + second + tail);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ::Run* text = ParagraphText(doc, 1);
    // Index 1 is the second paragraph, the one kept in its own string above.
    ASSERT_NE(text, nullptr);
    TypeAt(doc, text, c.offset, c.typed);
    pl::ScriptedMessageBoxes boxes;
    ASSERT_TRUE(doc.SaveToFile(path, FALSE));
    EXPECT_TRUE(boxes.Shown().empty());
    // Comparing the whole file, not just the paragraph, shows that the mixed line ends before and
    // after the edit survived.
    EXPECT_EQ(Bytes(path), head + c.edited + tail);
  }
}

// The document gives a frameset page a no-frames run even when the file has none, and the body
// hangs under it. While it is empty it is not written, as the bare frameset case above shows; this
// test adds content and expects the element to appear.
TEST_F(CorvelDocRoundTrip, AnAddedNoFramesIsWrittenOnceItHoldsContent) {
  const CString path = scratch_.Write("frames.html", "<frameset rows=\"*\"><frame src=\"a.html\"></frameset>");
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  ::Run* body = doc.GetBodyRun();
  ASSERT_NE(doc.GetNoFramesRun(), nullptr);
  ASSERT_EQ(body->parent, doc.GetNoFramesRun());
  const RunRange inside = [&] {
    RunRange range;
    // The range covers the inside of the body, from its start to its end, and the same one is used
    // to begin and to commit the edit.
    range.Set(body, kOffsetInsideStart, body, kOffsetInsideEnd, 2);
    return range;
  }();
  ASSERT_EQ(doc.BeginRangeEdit(inside), S_OK);
  ::Run* text = doc.GetRunFactory().CreateText(0);
  ASSERT_NE(text, nullptr);
  // The text is 9 units long, and the run is filled before it is attached to the body.
  ASSERT_EQ(text->InsertText(0, u"no frames", 9), 9);
  body->AppendChild(text);
  ASSERT_EQ(doc.CommitRangeEdit(inside, 1, 0), S_OK);
  // Compares the source the document would write, without a save. The text stands directly in the
  // noframes element: the body has no tags of its own in the file and gains none.
  EXPECT_EQ(SourceOf(doc), "<frameset rows=\"*\"><frame src=\"a.html\"></frameset><noframes>no frames</noframes>");
}

}  // namespace
