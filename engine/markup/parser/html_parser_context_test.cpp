#include "engine/markup/parser/html_parser_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/markup/parser/html_parser_test_support.h"
#include "engine/model/documents/parser_source.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_pos.h"
#include "foundation/files/tl_file.h"
#include "foundation/files/tl_file_wrapper.h"
#include "foundation/markup_lexing/markup_chunk_source.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"

namespace {

constexpr DWORD kAll = HTMLParserContext::kAllFixUps;

// Runs of the tree in document order.
void ForEachRun(::Run* top, const std::function<void(::Run*)>& visit) {
  ::Run* run = top->FirstChildRaw();
  while (run) {
    visit(run);
    if (::Run* child = run->FirstChildRaw()) {
      run = child;
      continue;
    }
    while (run != top && !run->NextRaw()) run = run->parent;
    run = run == top ? nullptr : run->NextRaw();
  }
}

::Run* FindTag(::Run* top, int tag) {
  ::Run* found = nullptr;
  ForEachRun(top, [&](::Run* run) {
    if (!found && run->IsTagged() && run->tag == tag) found = run;
  });
  return found;
}

std::u16string Internal(const ::Run* run, int attrId) {
  const char16_t* value = run->internalAttrs.GetValue(attrId, nullptr);
  return value ? value : u"";
}

std::u16string TextUtf16Of(const ::Run* run) {
  const TextRun* text = run->AsText();
  return text->text ? std::u16string(text->text, static_cast<size_t>(text->length)) : std::u16string();
}

// ---- fix-ups -------------------------------------------------------------------

struct RewriteCase {
  const char16_t* markup;
  DWORD fixUps;
  bool rewrote;
};

// The rewrote flag answers whether a fix-up changed the markup, nothing
// else; whenever it is clear the runs hold the page as written.
TEST(HTMLParserContextFixUps, RewroteOnlyWhenAFixUpChangedMarkup) {
  const RewriteCase cases[] = {
      {u"<p>clean<ul><li>a<li>b</ul><table><tr><td>x</table>", kAll, false},
      {u"<b><i>x</b></i>", 0, false},
      {u"<b><i>x</b></i>", kNesting, true},
      {u"<b><i>x</i></b>", kNesting, false},
      {u"<div>x</div></div>", 0, false},
      {u"<div>x</div></div>", kThrowAway, true},
      {u"<div>x</div>", kThrowAway, false},
      {u"<div>x", kUnclosed, true},
      {u"<p>x<li>y", kUnclosed, false},
      {u"<cfset a=1>text", kUnclosed, false},
      {u"<body><p>x<body>", kDuplicates, true},
      {u"<html><body>x</body></html>", kDuplicates, false},
      {u"<b><i>x</b></i>", kWarn, false},
  };
  for (const RewriteCase& c : cases) {
    ParsedPage page;
    ASSERT_EQ(page.Parse(c.markup, c.fixUps), 0);
    EXPECT_EQ(page.Context().RewroteInvalidMarkup(), c.rewrote) << pl::ToUtf8(c.markup) << " " << c.fixUps;
    if (!c.rewrote) {
      EXPECT_EQ(SourceOfRuns(page.Root()), c.markup);
    }
  }
}

// Rewrites are silent unless "Warn When Rewriting" lists each of them.
TEST(HTMLParserContextFixUps, WarnListsEachRewrite) {
  ParsedPage silent;
  silent.Parse(u"<b><i>x</b></i></div>", kNesting | kThrowAway);
  EXPECT_EQ(silent.Context().GetErrorCount(), 0);
  ParsedPage warned;
  warned.Parse(u"<b><i>x</b></i></div>", kNesting | kThrowAway | kWarn);
  ASSERT_EQ(warned.Context().GetErrorCount(), 2);
  const ParseError& misnested = warned.Context().GetErrors().GetAt(0);
  EXPECT_TRUE(misnested.rewrite);
  EXPECT_EQ(misnested.errorCode, kInvalidMisnestedEndTag);
  EXPECT_EQ(misnested.messageId, 8610);
  EXPECT_EQ(misnested.arguments.at(0), CString(u"</i>"));
  EXPECT_EQ(warned.Context().GetErrors().GetAt(1).errorCode, kInvalidStrayEndTag);
}

// ---- rejected markup -------------------------------------------------------------

TEST(HTMLParserContextInvalidMarkup, InsertsVerbatimRunsWithTheirCodes) {
  ParsedPage page;
  ASSERT_EQ(page.Parse(u"<p>a</p>\n<div>b</div>"), 0);
  ::Run* p = FindTag(page.Root(), TAG_P);
  p->attrs.SetStringValue(ATTR_OUTLINE, u"1");
  p->attrs.SetStringValue(ATTR_OUTLINEID, u"o7");
  RunPos pos;
  pos.Set(p, kOffsetAfter);
  ::Run* run = page.Context().InsertInvalidMarkupRun(u"</x\u0001>", kInvalidStrayEndTag, 4100, p, &pos);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->kind, RUN_VERBATIM);
  EXPECT_EQ(run->tag, 4100);
  EXPECT_EQ(run->AsVerbatim()->errorCode, kInvalidStrayEndTag);
  EXPECT_EQ(run->AsVerbatim()->markup, CString(u"</x\u0001>"));
  EXPECT_EQ(run->AsVerbatim()->displayText, CString(u"</x>"));
  EXPECT_EQ(CString(AttrList::GetStringValue(&run->attrs, ATTR_OUTLINEID, u"")), CString(u"o7"));
  EXPECT_EQ(run->PrevRaw(), p);
  ASSERT_EQ(page.Context().GetErrorCount(), 1);
  const ParseError& error = page.Context().GetErrors().GetAt(0);
  EXPECT_EQ(error.operation, CString(u"InsertInvalidMarkupRun"));
  EXPECT_EQ(error.messageId, 8604);
}

TEST(HTMLParserContextInvalidMarkup, ProblemsCarryLinesAndCanBeOff) {
  ParsedPage page;
  page.Parse(u"<p>one\n\n</span>\n<!--open");
  ASSERT_EQ(page.Context().GetErrorCount(), 2);
  EXPECT_EQ(page.Context().GetErrors().GetAt(0).line, 3);
  EXPECT_EQ(page.Context().GetErrors().GetAt(1).messageId, 9319);  // the unclosed comment
  EXPECT_EQ(page.Context().GetErrors().GetAt(1).line, 4);

  RunFactory factory(4096);
  ::Run* root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  HTMLParserContext quiet(nullptr, nullptr, &DocumentEntityEncoder(), &factory);
  const std::u16string text = u"</span>";
  ASSERT_EQ(quiet.ParseString(text.data(), static_cast<int>(text.size()), root, kParseMarkup, 0, 0), 0);
  EXPECT_EQ(quiet.GetErrorCount(), 0);
  EXPECT_EQ(root->FirstChildRaw()->kind, RUN_VERBATIM);
  factory.Free(root);
}

// ---- parse entries and flags ---------------------------------------------------

TEST(HTMLParserContextEntries, UnusableSourcesGiveMinusFive) {
  RunFactory factory(4096);
  ::Run* root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  ::Run* text = factory.CreateText(1);
  HTMLParserContext context(nullptr, nullptr, &DocumentEntityEncoder(), &factory);
  EXPECT_EQ(context.ParseString(nullptr, 5, root, kParseMarkup, 0, 1), HTMLParserContext::kSourceUnusable);
  EXPECT_EQ(context.ParseString(u"<p>", 3, text, kParseMarkup, 0, 1), HTMLParserContext::kSourceUnusable);
  EXPECT_EQ(context.ParseString(u"<p>", 3, nullptr, kParseMarkup, 0, 1), HTMLParserContext::kSourceUnusable);
  EXPECT_EQ(context.ParseSource(static_cast<TLFileWrapper*>(nullptr), root, kParseMarkup, 0, 1),
            HTMLParserContext::kSourceUnusable);
  EXPECT_EQ(context.ParseBuffer(nullptr, 1, root, TAG_BODY, kParseMarkup, 0, true, false, 1),
            HTMLParserContext::kSourceUnusable);
  // A negative length reads to the terminator; the marker stays with the parse.
  EXPECT_EQ(context.ParseString(u"<b>x</b>", -1, root, kParseMarkup, 23, 1), 0);
  EXPECT_EQ(context.GetParseMarker(), 23);
  EXPECT_EQ(SourceOfRuns(root), u"<b>x</b>");
  factory.Free(text);
  factory.Free(root);
}

// Whether a tag is a custom tag holding raw text is asked afresh each parse:
// a registration between two parses of one context takes effect.
TEST(HTMLParserContextEntries, CustomTagRegistrationsTakeEffectAtTheNextParse) {
  ClearCustomTags();
  RunFactory factory(4096);
  HTMLParserContext context(nullptr, nullptr, &DocumentEntityEncoder(), &factory);
  const std::u16string markup = u"<span><b>x</b></span>";
  ::Run* before = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  ASSERT_EQ(context.ParseString(markup.c_str(), -1, before, kParseMarkup, 0, 1), 0);
  EXPECT_NE(FindTag(before, TAG_B), nullptr);
  RegisterCustomTag(u"span", false);
  ::Run* after = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  ASSERT_EQ(context.ParseString(markup.c_str(), -1, after, kParseMarkup, 0, 1), 0);
  EXPECT_EQ(FindTag(after, TAG_B), nullptr);
  EXPECT_EQ(SourceOfRuns(after), markup);
  ClearCustomTags();
  factory.Free(before);
  factory.Free(after);
}

// Without a run factory the events are read and nothing is built.
TEST(HTMLParserContextEntries, NothingIsBuiltWithoutARunFactory) {
  RunFactory factory(4096);
  ::Run* root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  HTMLParserContext context(nullptr, nullptr, &DocumentEntityEncoder(), nullptr);
  EXPECT_EQ(
      context.ParseString(u"<p>a<script>x</p>y</script></div><!--c--><![CDATA[z]]>&amp;", -1, root, kParseMarkup, 0, 1),
      0);
  EXPECT_EQ(root->FirstChildRaw(), nullptr);
  EXPECT_EQ(context.GetErrorCount(), 0);
  factory.Free(root);
}

TEST(HTMLParserContextEntries, PlainTextAndStyleSheetsAreOneLiteralRun) {
  for (DWORD flags : {kParsePlainText, kParseStyleSheet}) {
    ParsedPage page;
    ASSERT_EQ(page.Parse(u"<p>a &amp; b</p><%x%>\r\n", 0, flags), 0);
    ::Run* run = page.Root()->FirstChildRaw();
    ASSERT_TRUE(run && run->IsText() && !run->NextRaw());
    EXPECT_EQ(TextUtf16Of(run), u"<p>a &amp; b</p><%x%>\n");
    EXPECT_EQ(Internal(run, ATTR_EMIT_WITHOUT_ENTITY_ENCODING), u"1");
  }
}

// XML keeps names as written, implies no end tags and reads SCRIPT as markup;
// an end tag that skips elements marks them.
TEST(HTMLParserContextEntries, XmlRules) {
  ParsedPage page;
  ASSERT_EQ(page.Parse(u"<Note><p>a<p>b</p></p><script>x<y/></script><br><![CDATA[<c>]]><q></Note>", 0,
                       kParseMarkup | kParseXml),
            0);
  EXPECT_EQ(page.Dump(),
            "<Note> </Note>\n"
            "  <p> </p>\n"
            "    \"a\"\n"
            "    <p> </p>\n"
            "      \"b\"\n"
            "  <script> </script>\n"
            "    \"x\"\n"
            "    <y/>\n"
            "  <br> (end omitted) {XML-INVALID}=1\n"
            "    <XMLCDATA> </XMLCDATA> {XML-CDATA-TAG}=1\n"
            "      \"<c>\" {EMIT-WITHOUT-ENTITY-ENCODING}=1 {XML-CDATA-TAG}=1\n"
            "    <q> (end omitted) {XML-INVALID}=1\n");
  EXPECT_NE(FindTag(page.Root(), TagNameToId(u"p", true)), nullptr);
  EXPECT_EQ(FindTag(page.Root(), TAG_P), nullptr);
}

TEST(HTMLParserContextEntries, CaseSensitiveAndNoImpliedStructure) {
  ParsedPage sensitive;
  sensitive.Parse(u"<menu><P>a<P>b</menu>", 0, kParseMarkup | kParseCaseSensitive);
  EXPECT_EQ(FindTag(sensitive.Root(), TagNameToId(u"menu", false)), nullptr);
  EXPECT_NE(FindTag(sensitive.Root(), TAG_P), nullptr);
  ParsedPage configuration;
  configuration.Parse(u"<menu><item>a<item>b</menu>", 0, kParseMarkup | kParseConfiguration);
  // Unclosed tags without rules stand alone.
  EXPECT_EQ(configuration.Dump(),
            "<menu> </menu>\n"
            "  <item>\n"
            "  \"a\"\n"
            "  <item>\n"
            "  \"b\"\n");
}

// A fragment is placed by the rules of the tag it stands in.
TEST(HTMLParserContextEntries, ParseBufferInAContextTag) {
  const std::u16string fragment = u"<li>a<td>b";
  ParsedPage document;
  ASSERT_EQ(document.Parse(fragment), 0);
  EXPECT_EQ(document.Root()->FirstChildRaw()->NextRaw()->tag, TAG_TD);  // the item ended

  RunFactory factory(4096);
  ::Run* cell = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  HTMLParserContext context(nullptr, nullptr, &DocumentEntityEncoder(), &factory);
  ASSERT_EQ(context.ParseBuffer(fragment.data(), static_cast<int>(fragment.size()), cell, TAG_TD, kParseMarkup, 0, true,
                                false, 1),
            0);
  ::Run* item = cell->FirstChildRaw();
  ASSERT_EQ(item->tag, TAG_LI);
  EXPECT_EQ(item->NextRaw(), nullptr);  // a cell cannot take a cell: it stays in the item
  EXPECT_EQ(item->LastChildRaw()->tag, TAG_TD);
  factory.Free(cell);
}

struct FlagsCase {
  const char16_t* name;
  DWORD expected;
};

TEST(GetParseFlagsForFileTest, FlagsOfNames) {
  SetDocumentTypeOfFile([](const CString& name) {
    if (name.Right(4).CompareNoCase(u".txt") == 0) return -1;
    if (name.Right(4).CompareNoCase(u".rss") == 0) return 1;
    return kNoDocumentType;
  });
  const FlagsCase cases[] = {{u"README", kParsePlainText},    {u"C:\\site.v2\\README", kParsePlainText},
                             {u"data.XML", kParseXml},        {u"css/site.css", kParseStyleSheet},
                             {u"notes.txt", kParsePlainText}, {u"news/news.rss", kParseXml},
                             {u"index.html", kParseMarkup},   {u"order.asp", kParseMarkup}};
  for (const FlagsCase& c : cases) {
    DWORD flags = kParseLocalize;
    GetParseFlagsForFile(flags, c.name);
    EXPECT_EQ(flags, kParseLocalize | c.expected) << pl::ToUtf8(c.name);
  }
  SetDocumentTypeOfFile(nullptr);
}

// ---- charset, line ends ----------------------------------------------------------

TEST(HTMLParserContextCharset, DeclarationSwitchesTheEncoderUnlessFixed) {
  EncodingServices services;
  const std::u16string page = u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><p>&eacute;";
  ParsedPage free;
  free.Parse(page);
  EXPECT_TRUE(free.Context().SawCharsetDeclaration());
  EXPECT_EQ(free.Context().GetEncoding(), 65001);
  EXPECT_EQ(free.Encoder().GetCodePage(), 65001);

  RunFactory factory(4096);
  ::Run* root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  EntityEncoder encoder(nullptr, 1252);
  HTMLParserContext context(nullptr, nullptr, &encoder, &factory);
  context.SetDocumentCodePage(1252, true);
  ASSERT_EQ(context.ParseString(page.data(), static_cast<int>(page.size()), root, kParseMarkup, 0, 1), 0);
  EXPECT_TRUE(context.SawCharsetDeclaration());
  EXPECT_EQ(context.GetEncoding(), 1252);
  EXPECT_EQ(encoder.GetCodePage(), 1252);

  // An XML declaration counts as well; <meta charset> too.
  const std::u16string declared = u"<?xml version=\"1.0\" encoding=\"utf-8\"?><html/>";
  ASSERT_EQ(context.ParseString(declared.data(), -1, root, kParseMarkup, 0, 1), 0);
  ParsedPage short_form;
  short_form.Parse(u"<meta charset=\"utf-8\">");
  EXPECT_EQ(short_form.Context().GetEncoding(), 65001);
  factory.Free(root);
}

// A file read in another code page than it declares is read again from its
// start in the declared one.
TEST(HTMLParserContextCharset, FileIsReadAgainInTheDeclaredCodePage) {
  EncodingServices services;
  pl::ScratchFolder folder;
  const std::string bytes =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
      "</head><body><p>caf\xe9</p></body></html>";
  folder.Write("page.html", bytes);
  TLFile file(CString(pl::FromUtf8(folder.path() + "/page.html")), CFile::modeRead | CFile::shareDenyWrite, -1);
  file.SetCodePage(65001);
  TLFileWrapper wrapper(&file);
  ParsedPage page;
  ASSERT_EQ(page.ParseFile(&wrapper), 0);
  EXPECT_TRUE(page.Context().SawCharsetDeclaration());
  EXPECT_EQ(page.Context().GetEncoding(), 1252);
  ::Run* p = FindTag(page.Root(), TAG_P);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(TextUtf16Of(p->FirstChildRaw()), u"caf\u00e9");
  // The first reading left nothing behind.
  EXPECT_EQ(page.Root()->FirstChildRaw()->NextRaw(), nullptr);
}

struct LineBreakCase {
  const char16_t* text;
  int mode;
};

TEST(HTMLParserContextText, LineEndsAreReadAsLineFeeds) {
  const LineBreakCase cases[] = {{u"a\r\nb\rc\n", 3338},        {u"a\rb\r\n", 13},  {u"a\nb\r\n", 10},
                                 {u"<p title='x\r\ny'>", 3338}, {u"<!--\r-->", 13}, {u"x", 0}};
  for (const LineBreakCase& c : cases) {
    ParsedPage page;
    page.Parse(c.text);
    EXPECT_EQ(page.Context().GetLineBreakMode(), c.mode) << pl::ToUtf8(c.text);
    EXPECT_EQ(SourceOfRuns(page.Root()), NormalizedInput(c.text));
    EXPECT_EQ(SourceOfRuns(page.Root()).find(u'\r'), std::u16string::npos);
  }
}

class PiecesOfTwo final : public MarkupChunkSource {
 public:
  explicit PiecesOfTwo(std::u16string_view text) : text_(text) {}

 protected:
  bool ReadNext(std::u16string& out) override {
    if (text_.empty()) return false;
    out.append(text_.substr(0, 2));
    text_.remove_prefix(std::min<size_t>(2, text_.size()));
    return true;
  }

 private:
  std::u16string_view text_;
};

// The end of the input is a state, never a character: a text, a parser
// source (templates, previews) and a text read in pieces (a page opened)
// give the same tree, U+FFFF kept in text, values and comments.
TEST(HTMLParserContextText, NoncharacterFFFFIsTextThroughEveryFeed) {
  const std::u16string text = u"<p title=\"\uFFFF\">a\uFFFFb</p><!--\uFFFF--><script>'\uFFFF'</script>\uFFFF";
  ParsedPage fromText;
  ASSERT_EQ(fromText.Parse(text), 0);
  EXPECT_EQ(SourceOfRuns(fromText.Root()), text);
  ParsedPage fromSource;
  ParserSource source;
  ASSERT_EQ(source.SetText(text.data(), static_cast<int>(text.size())), 1);
  ASSERT_EQ(fromSource.ParseSource(&source), 0);
  EXPECT_EQ(fromSource.Dump(), fromText.Dump());
  ParsedPage fromPieces;
  PiecesOfTwo pieces(text);
  ASSERT_EQ(fromPieces.ParseChunks(&pieces), 0);
  EXPECT_EQ(fromPieces.Dump(), fromText.Dump());
}

// Literal "&" and "<" stand as references named by themselves, so that the
// writer gives them back as written; references keep their written form.
TEST(HTMLParserContextText, EntitiesKeepTheirWrittenForm) {
  ParsedPage page;
  page.Parse(u"AT&T &lt;b&gt; a < b &copy &#233;");
  EXPECT_EQ(page.Dump(),
            "\"AT\"\n"
            "& -> \"&\"\n"
            "\"T \"\n"
            "&lt; -> \"<\"\n"
            "\"b\"\n"
            "&gt; -> \">\"\n"
            "\" a \"\n"
            "< -> \"<\"\n"
            "\" b \"\n"
            "&copy -> \"\u00a9\"\n"
            "_\" \"\n"
            "&#233; -> \"\u00e9\"\n");
}

// ---- names met again ----------------------------------------------------------------

using namespace std::string_view_literals;

// Markup that names, attributes, end tags and placements are remembered
// from, the same way again and again.
const std::u16string_view kReadAgainCases[] = {
    u"<P class=a>x</p>"sv,
    u"<p>x</P >"sv,
    u"<Span id=a ID=b title='t'>y</SPAN><span>z</span>"sv,
    u"<a href=\"q?a=1&amp;b=2\" title=\"&lt;\" name=n>z</A>"sv,
    u"<div\r\nclass=\"c\"\r\n>w</div\r\n><div\rid=d>v</div\r>"sv,
    u"<option<% if x %> selected<% end %>>o</option>"sv,
    u"<br/><img src=i.png alt=''><hr /><BR>"sv,
    u"<ul><li>a<li>b</ul><table><tr><td>c<td>d</table>"sv,
    u"<b><i>x</b></i><em>e</Em>"sv,
    u"<q\0x>t</q\0x><q>u</q>"sv,
    u"<span title=\"a\nb\">s</span\n>"sv,
    u"<a href=x>1<a href=y>2</a>3</a><form>f<input name=i></form>"sv,
    u"<p>a<table><tr><td>b<p>c</table>d<dl><dt>t<dd>d<dt>u</dl>"sv,
    u"<select><option>a<option>b</select><pre>p<img src=i>q</pre>"sv,
    u"<p\nclass=\"a\nb\"\n>x &amp; y</p\n ><img src=i / >"sv,
    u"<p title=\"a&#13;b\" lang=\"x&#10;y\">r&#13;s</p>"sv,
    u"<bqoutput>#Foo(\"<\")# a &amp; b #x#</bqoutput>"sv,
    u"<style>p > a { } a < b && c</style><textarea>x < y &amp; z</textarea><![CDATA[a < b & c]]>"sv,
};

// Tag and attribute names met again in a parse take remembered answers (ids,
// written forms, end names compared by their pooled values, which tag may
// hold or exclude which) where their first reading worked them out: each
// case read three times in one parse builds the same runs each time, and
// the runs still hold the page.
TEST(HTMLParserContextNames, MarkupReadAgainBuildsWhatItsFirstReadingBuilt) {
  for (const std::u16string_view once : kReadAgainCases) {
    std::u16string text = u"<body>";
    for (int i = 0; i < 3; ++i) text.append(u"<div>").append(once).append(u"</div>");
    ParsedPage page;
    ASSERT_EQ(page.Parse(text), 0) << pl::ToUtf8(once);
    ::Run* body = FindTag(page.Root(), TAG_BODY);
    ASSERT_NE(body, nullptr);
    std::vector<std::string> readings;
    for (::Run* div = body->FirstChildRaw(); div; div = div->NextRaw()) readings.push_back(DumpRunTree(div));
    ASSERT_EQ(readings.size(), 3u) << pl::ToUtf8(once);
    EXPECT_EQ(readings[1], readings[0]) << pl::ToUtf8(once);
    EXPECT_EQ(readings[2], readings[0]) << pl::ToUtf8(once);
    if (!page.Context().RewroteInvalidMarkup()) {
      EXPECT_EQ(SourceOfRuns(page.Root()), NormalizedInput(text)) << pl::ToUtf8(once);
    }
  }
}

// Texts the tokenizer read stand as read when nothing read held a CR or NUL
// and the line ends are known; a CR anywhere in the page sends every text
// through the normalising instead. Both build the same runs.
TEST(HTMLParserContextNames, TextsReadWithoutACarriageReturnBuildWhatTheNormalisedOnesBuild) {
  for (const std::u16string_view once : kReadAgainCases) {
    if (once.find_first_of(u"\r\0"sv) != std::u16string_view::npos) continue;
    std::vector<std::string> readings;
    for (const std::u16string_view comment : {u"<!--x-->"sv, u"<!--\r-->"sv}) {
      std::u16string text = u"<body>\n";
      text.append(comment).append(u"<div>").append(once).append(u"\n</div>");
      ParsedPage page;
      ASSERT_EQ(page.Parse(text), 0) << pl::ToUtf8(once);
      ::Run* body = FindTag(page.Root(), TAG_BODY);
      ASSERT_NE(body, nullptr);
      ::Run* div = body->LastChildRaw();
      ASSERT_NE(div, nullptr);
      readings.push_back(DumpRunTree(div));
    }
    EXPECT_EQ(readings[0], readings[1]) << pl::ToUtf8(once);
  }
}

// Every run's internal table holds no slot to spare once the parse is over:
// tables read from a start tag are made to size, and those an end tag or
// its omission added to are fitted when the element ends.
TEST(HTMLParserContextNames, InternalTablesAreFittedWhenElementsEnd) {
  const std::u16string_view cases[] = {
      u"<div class=a id=b>x</div>",
      u"<B title=t>x</b>",
      u"<i lang=en>x</i >",
      u"<p align=left>x<p dir=rtl>y",
      u"<ul><li value=1>a<li>b</ul>",
      u"<table width=1><tr><td nowrap>x</table>",
      u"<span style='s'>x<b>y</span>z</b>",
      u"<div x=1 x=2 y=\"3\">x</DIV>",
  };
  for (const std::u16string_view text : cases) {
    ParsedPage page;
    ASSERT_EQ(page.Parse(text), 0) << pl::ToUtf8(text);
    ForEachRun(page.Root(), [&](::Run* run) {
      EXPECT_EQ(run->internalAttrs.SlotCount(), run->internalAttrs.Count())
          << pl::ToUtf8(text) << " at " << pl::ToUtf8(TagIdToName(run->tag) ? TagIdToName(run->tag) : u"text");
    });
  }
}

// ---- the document told -----------------------------------------------------------

class RecordingParseTarget : public IHTMLParseTarget {
 public:
  void ParseStarting() override { events.push_back("start"); }
  void ElementClosed(::Run* element) override { events.push_back(pl::ToUtf8(TagIdToName(element->tag))); }
  void DoctypeRead(bool strict) override { events.push_back(strict ? "strict" : "doctype"); }
  void ParseEnded(bool restyle) override { events.push_back(restyle ? "end restyle" : "end"); }
  std::vector<std::string> events;
};

TEST(HTMLParserContextTarget, HearsTheParse) {
  struct Case {
    const char16_t* markup;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"><p>a<br>b", {"start", "strict", "BR", "P", "end"}},
      {u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><style>p{}</style>",
       {"start", "doctype", "STYLE", "end restyle"}},
      {u"<link rel=stylesheet href=a.css>", {"start", "LINK", "end restyle"}},
  };
  for (const Case& c : cases) {
    RunFactory factory(4096);
    ::Run* root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    RecordingParseTarget target;
    HTMLParserContext context(nullptr, nullptr, &DocumentEntityEncoder(), &factory, nullptr, nullptr, nullptr, nullptr,
                              &target);
    ASSERT_EQ(context.ParseString(c.markup, -1, root, kParseMarkup, 0, 1), 0);
    EXPECT_EQ(target.events, c.events) << pl::ToUtf8(c.markup);
    EXPECT_EQ(context.ParsedStyleSources(), c.events.back() == "end restyle");
    factory.Free(root);
  }
}

// SCRIPT carries the line its content starts on.
TEST(HTMLParserContextTarget, ScriptsKnowTheirLine) {
  ParsedPage page;
  page.Parse(u"<html>\r\n<head>\n<script>\nx()</script>");
  EXPECT_EQ(Internal(FindTag(page.Root(), TAG_SCRIPT), ATTR_LINE_NUMBER), u"3");
}

// Lines are counted from one script to the next: CR, LF and CR LF each end
// one, also a CR LF split by a long run of text and after many lines.
TEST(HTMLParserContextTarget, ScriptLinesCountEveryLineEnd) {
  const std::u16string longLine(70000, u'x');
  std::u16string manyLines;
  for (int i = 0; i < 40000; ++i) manyLines += i % 3 == 0 ? u"a\r\n" : i % 3 == 1 ? u"b\n" : u"c\r";
  const struct {
    std::u16string text;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"\r\n\r<script></script>\n\r\n<script></script>\r\r\n\n<script>", {u"3", u"5", u"8"}},
      {u"\n\n<script></script>\r<script></script>\r\n<script>", {u"3", u"4", u"5"}},
      {u"<p>" + longLine + u"\r\n" + longLine + u"\n<script></script>\r<script>", {u"3", u"4"}},
      {manyLines + u"<script></script>\r\n<script>", {u"40001", u"40002"}},
  };
  for (const auto& c : cases) {
    ParsedPage page;
    page.Parse(c.text);
    std::vector<std::u16string> lines;
    ForEachRun(page.Root(), [&](::Run* run) {
      if (run->IsTagged() && run->tag == TAG_SCRIPT) lines.push_back(Internal(run, ATTR_LINE_NUMBER));
    });
    EXPECT_EQ(lines, c.lines) << pl::ToUtf8(c.text.substr(0, 60));
  }
}

// ---- depth and size ------------------------------------------------------------

TEST(HTMLParserContextLimits, DeepNestingNeedsNoCallDepth) {
  struct Case {
    std::u16string open;
    std::u16string close;
  };
  const Case cases[] = {{u"<div>", u"</div>"}, {u"<x>", u""}, {u"<b>", u"</p>"}, {u"<a>", u""}};
  for (const Case& c : cases) {
    std::u16string text;
    for (int i = 0; i < 10000; ++i) text += c.open;
    text += u"deep";
    for (int i = 0; i < 10000; ++i) text += c.close;
    ParsedPage page;
    ASSERT_EQ(page.Parse(text), 0);
    int depth = 0;
    for (::Run* run = page.Root()->FirstChildRaw(); run && run->IsContainer(); run = run->FirstChildRaw()) ++depth;
    // Nested divisions stay nested; unclosed unknown tags and character
    // elements closed at the end do too, or stand alone.
    EXPECT_TRUE(depth == 10000 || depth <= 1) << depth;
    EXPECT_EQ(SourceOfRuns(page.Root()), text);
  }
}

TEST(HTMLParserContextLimits, FiveMegabytePage) {
  std::u16string paragraph = u"<p class=body>";
  for (int i = 0; i < 400; ++i) paragraph += u"Flour, water and salt &amp; time. ";
  paragraph += u"<br>\n<b>bold</b>\n";
  std::u16string text = u"<html><body>";
  while (text.size() * 2 < 5 * 1024 * 1024) text += paragraph;
  text += u"</body></html>";
  ParsedPage page;
  ASSERT_EQ(page.Parse(text), 0);
  EXPECT_FALSE(page.Context().RewroteInvalidMarkup());
  EXPECT_EQ(SourceOfRuns(page.Root()), text);
}

// ---- the services contexts built on this one use (XML reconciliation) -----------

// Pending text reaches the flush handler before each markup event; no text
// run is ever empty.
class TextCollector : public HTMLParserContext {
 public:
  TextCollector(ICorvelRunFactory* factory) : HTMLParserContext(nullptr, nullptr, &DocumentEntityEncoder(), factory) {}
  bool HandleTextRun(::Run* run) override {
    texts.push_back(pl::ToUtf8(TextUtf16Of(run)) + (IsLiteralMode() ? " literal" : ""));
    return HTMLParserContext::HandleTextRun(run);
  }
  std::vector<std::string> texts;
};

TEST(HTMLParserContextServices, TextRunsAreHandedOverAtFlush) {
  RunFactory factory(4096);
  ::Run* root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  TextCollector context(&factory);
  ASSERT_EQ(context.ParseString(u"a<b>b</b> <script>c<d</script>&amp;e", -1, root, kParseMarkup, 0, 1), 0);
  EXPECT_EQ(context.texts, (std::vector<std::string>{"a", "b", " ", "c<d literal", "&", "e"}));
  ForEachRun(root, [](::Run* run) {
    if (run->IsText()) {
      EXPECT_GT(run->AsText()->length, 0);
    }
  });
  factory.Free(root);
}

// The edge cases the XML reconciliation relies on, on the markup side.
TEST(HTMLParserContextServices, ReconciliationEdgeCases) {
  const std::u16string text = u"<a x=\"1\" y='2' x=\"3\" z>&amp;</a> <!-- c --> <b>t</b>";
  ParsedPage first;
  first.Parse(text);
  ParsedPage second;
  second.Parse(text);
  EXPECT_EQ(first.Dump(), second.Dump());
  EXPECT_EQ(first.Dump(),
            "<a x=\"1\" y='2' x=\"3\" z> </a>\n"
            "  &amp; -> \"&\"\n"
            "_\" \"\n"
            "D0 \"-- c --\"\n"
            "_\" \"\n"
            "<b> </b>\n"
            "  \"t\"\n");
  ::Run* a = FindTag(first.Root(), TAG_A);
  EXPECT_EQ(Internal(a, ATTR_START_TAG_TRAILER), u" x=\"3\" z");
  EXPECT_EQ(a->attrs.Count(), 2);
  EXPECT_EQ(Internal(a->FirstChildRaw(), ATTR_TEXT_ENTITY_NAME), u"&amp;");
}

// Runs queued for an insertion point join the tree when the queue is carried
// out; a context without a usable text is refused.
class QueueingContext : public HTMLParserContext {
 public:
  explicit QueueingContext(ICorvelRunFactory* factory)
      : HTMLParserContext(nullptr, nullptr, &DocumentEntityEncoder(), factory) {}
  bool StartTag(std::u16string_view name) override {
    if (name == u"mark") {
      PushInsertionPoint(ParseRoot());
      queued = NewDirectiveRun(kDirectiveDeclaration, u"--queued--");
      InsertRun(queued);
      linkedDuringParse = queued->IsLinked();
      PopInsertionPoint();
      ReportProblem(u"Queue", u"test/queued", {CString(name)});
    }
    return HTMLParserContext::StartTag(name);
  }
  bool Prepare(const char16_t* text, int length) { return PrepareText(text, length); }
  ::Run* queued = nullptr;
  bool linkedDuringParse = true;
};

TEST(HTMLParserContextServices, InsertionPointsAndProblems) {
  RunFactory factory(4096);
  ::Run* root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  QueueingContext context(&factory);
  ASSERT_EQ(context.ParseString(u"<p><mark>x</mark></p>", -1, root, kParseMarkup, 0, 1), 0);
  EXPECT_FALSE(context.linkedDuringParse);
  EXPECT_EQ(root->LastChildRaw(), context.queued);
  ASSERT_EQ(context.GetErrorCount(), 1);
  EXPECT_EQ(context.GetErrors().GetAt(0).messageKey, CString(u"test/queued"));
  EXPECT_FALSE(context.Prepare(nullptr, 3));
  factory.Free(root);
}

// A context that answers false stops the tokenizer; what was built stays a
// sound tree.
class StoppingContext : public HTMLParserContext {
 public:
  explicit StoppingContext(ICorvelRunFactory* factory)
      : HTMLParserContext(nullptr, nullptr, &DocumentEntityEncoder(), factory) {}
  bool StartTag(std::u16string_view name) override { return name != u"stop" && HTMLParserContext::StartTag(name); }
};

TEST(HTMLParserContextServices, StoppedParseLeavesASoundTree) {
  RunFactory factory(4096);
  ::Run* root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  StoppingContext context(&factory);
  EXPECT_EQ(context.ParseString(u"<div><p>a<stop>b</div>", -1, root, kParseMarkup, 0, 1), MarkupTokenizer::kStopped);
  EXPECT_EQ(SourceOfRuns(root), u"<div><p>a");
  factory.Free(root);
}

// ---- the localising filter's place (flag 0x10) -----------------------------------

// A filter in the manner of the localising one: forwards every event, and
// replaces a "qvstring:loadstring" element by the text of its key, which the
// tokenizer then reads as if it stood in the page.
class ReplacingFilter : public IHTMLParserContext, private ITextSourceListener {
 public:
  explicit ReplacingFilter(IHTMLParserContext* inner) : IHTMLParserContext(inner->GetEntityEncoder()), inner_(inner) {
    inner_->AddTextSourceListener(this);
    FollowInner();
  }
  ~ReplacingFilter() override { inner_->RemoveTextSourceListener(this); }

  bool InRawText() override { return inner_->InRawText(); }
  bool OutsideRawText() override { return inner_->OutsideRawText(); }
  bool IsLiteralText() override { return inner_->IsLiteralText(); }
  bool LookupEntityByName(std::u16string_view name, EntityMatch& match) override {
    return inner_->LookupEntityByName(name, match);
  }
  bool StartTag(std::u16string_view name) override {
    swallowing_ = name == u"qvstring:loadstring";
    return swallowing_ || inner_->StartTag(name);
  }
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view source,
                    std::u16string_view raw, bool hasValue) override {
    if (!swallowing_) return inner_->SetAttribute(name, value, source, raw, hasValue);
    if (name == u"id") replay_ = value == u"greeting" ? u"Hello &amp; <b>welcome</b>" : std::u16string(value);
    return true;
  }
  bool EndStartTag(std::u16string_view trailer, int flags) override {
    if (!swallowing_) return inner_->EndStartTag(trailer, flags);
    swallowing_ = false;
    at_ = 0;
    SetTextHandler(&ReplacingFilter::Replay, this);
    return true;
  }
  bool EndTag(std::u16string_view name) override { return inner_->EndTag(name); }
  bool EndEndTag(std::u16string_view trailer, int flags) override { return inner_->EndEndTag(trailer, flags); }
  bool BeginText() override { return inner_->BeginText(); }
  int Character(char16_t ch) override { return inner_->Character(ch); }
  bool EntityReference(std::u16string_view d, std::u16string_view w, int n) override {
    return inner_->EntityReference(d, w, n);
  }
  bool FlushText() override { return inner_->FlushText(); }
  bool Directive(int type, std::u16string_view text, int length, bool unclosed) override {
    return inner_->Directive(type, text, length, unclosed);
  }
  bool EndOfInput() override { return inner_->EndOfInput(); }
  bool PushBack(std::u16string_view text, int count) override { return inner_->PushBack(text, count); }

 private:
  void OnTextSourceChanged(IHTMLParserContext&) override { FollowInner(); }
  void FollowInner() { SetTextHandler(inner_->GetTextHandler(), inner_->GetTextHandlerOwner()); }
  static bool Replay(void* owner, char16_t& ch) {
    auto* self = static_cast<ReplacingFilter*>(owner);
    if (self->at_ < self->replay_.size()) {
      ch = self->replay_[self->at_++];
      return true;
    }
    self->FollowInner();
    return self->ReadChar(ch);
  }

  IHTMLParserContext* inner_;
  bool swallowing_ = false;
  std::u16string replay_;
  size_t at_ = 0;
};

TEST(HTMLParserContextLocalizing, FlagRunsTheParseThroughTheFilter) {
  SetLocalizingContextFactory([](IHTMLParserContext* inner) -> std::unique_ptr<IHTMLParserContext> {
    return std::make_unique<ReplacingFilter>(inner);
  });
  const std::u16string page = u"<p><qvstring:loadstring id=\"greeting\"/> and <qvstring:loadstring id=\"key\"/>.</p>";
  ParsedPage localized;
  ASSERT_EQ(localized.Parse(page, 0, kParseMarkup | kParseLocalize), 0);
  EXPECT_EQ(localized.Dump(),
            "<p> </p>\n"
            "  \"Hello \"\n"
            "  &amp; -> \"&\"\n"
            "  _\" \"\n"
            "  <b> </b>\n"
            "    \"welcome\"\n"
            "  \" and \"\n"
            "  \"key.\"\n");
  ParsedPage plain;
  ASSERT_EQ(plain.Parse(page), 0);
  EXPECT_EQ(SourceOfRuns(plain.Root()), page);
  SetLocalizingContextFactory(nullptr);
  ParsedPage unfiltered;
  ASSERT_EQ(unfiltered.Parse(page, 0, kParseMarkup | kParseLocalize), 0);
  EXPECT_EQ(SourceOfRuns(unfiltered.Root()), page);
}

// A start tag kept as written (cut off by the end of the input, or a second
// BODY) is the text the tokenizer read when its events come straight to the
// context, and is put together from the events through a filter: both give
// the same runs and problems.
TEST(HTMLParserContextLocalizing, TagsKeptAsWrittenReadTheSameThroughAFilter) {
  struct Case {
    const char16_t* page;
    DWORD fixUps;
  };
  const Case cases[] = {
      {u"<p>x<a href=\"y", 0},
      {u"<p>x<img src=i alt='q", 0},
      {u"<p>x<b class=c \r\n", 0},
      {u"<p>x<br/", 0},
      {u"<body a=1><p>x<body b=2 c=\"d\" c=e /><p>y", 0},
      {u"<body a=1><p>x<body b=2 c=\"d\"\r\n><p>y", kDuplicates | kWarn},
  };
  for (const Case& c : cases) {
    ParsedPage direct;
    ASSERT_EQ(direct.Parse(c.page, c.fixUps, kParseMarkup | kParseLocalize), 0);
    SetLocalizingContextFactory([](IHTMLParserContext* inner) -> std::unique_ptr<IHTMLParserContext> {
      return std::make_unique<ReplacingFilter>(inner);
    });
    ParsedPage filtered;
    ASSERT_EQ(filtered.Parse(c.page, c.fixUps, kParseMarkup | kParseLocalize), 0);
    SetLocalizingContextFactory(nullptr);
    EXPECT_EQ(filtered.Dump(), direct.Dump()) << pl::ToUtf8(c.page);
    EXPECT_EQ(filtered.Problems(), direct.Problems()) << pl::ToUtf8(c.page);
    EXPECT_NE(direct.Problems(), "") << pl::ToUtf8(c.page);
  }
}

}  // namespace
