/*
 * Compiles small templates and compares the generated program, the pieces of locked text and the
 * reported errors with what is expected. Compiled does the whole run in its constructor, so a test
 * creates one and then reads its results. The fixture loads the string table first, because error
 * messages and the names of the regions outside <html> are looked up there. Where an exact program
 * would be too long, the tests search it for the statements that matter, or join the pieces and
 * search the text.
 */
#include "templates/compile/template_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/document/commands/link_finder.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"

// Named: the tests of the folder share unity batches.
namespace template_parser_test {

std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }

// Gives the localized string that the parser would use, so that tests do not repeat its wording.
// It depends on the table the fixture loads.
CString Text(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

// Holds one finished compilation. The parser lives only during the constructor and writes into
// info and reports, which are initialised before the constructor body runs even though they are
// declared further down.
struct Compiled {
  Compiled(const std::u16string& text, const InstanceParseFacts& facts, const char16_t* sourceName = u"t.dwt") {
    TemplateParser parser(&encoder, info, facts);
    parser.SetErrorSink(
        [](void* user, const CString& message) { static_cast<Compiled*>(user)->reports += Utf8(message) + "\n"; },
        this);
    ok = parser.Compile(CString(text), sourceName);
  }
  std::string Program() const { return Utf8(info.program); }
  // An index out of range gives a readable mark, so that a missing piece shows up as a failed
  // comparison.
  std::string Piece(size_t i) const { return i < info.boilerplate.size() ? Utf8(info.boilerplate[i]) : "<none>"; }

  EntityEncoder encoder{nullptr, 1252};
  ParsedTemplateInfo info;
  bool ok = false;
  std::string reports;
};

// Facts for a template whose text outside <html> is locked. No editable regions are then made
// before or after the element, which keeps the expected programs short.
InstanceParseFacts LockedOutside() {
  InstanceParseFacts facts;
  facts.outsideHTMLLockedSeen = true;
  facts.sawHtmlStart = true;
  facts.sawHtmlEnd = true;
  return facts;
}

// The lines that start a compiled program. Their length is also used below as the position of the
// first real statement.
constexpr char kHeader[] =
    "var _document = _GetDocumentObj();\nvar _repeat = null;\nvar _scope = _document;\nvar _x;\n";

// The tables are shared by all tests of the suite and freed after the last one.
class TemplateCompiler : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LoadStringFile(CString(pl::FromUtf8(pl::SourceConfigDir() + "/Strings/templates.xml")), u"templates.xml",
                   kDefaultStringTable);
  }
  static void TearDownTestSuite() { FreeStringTables(); }
};

TEST_F(TemplateCompiler, APlainTemplateIsItsPiecesAroundTheInstanceMarkers) {
  const std::u16string text = u"<!DOCTYPE html>\n<html><head><title>T</title></head><body>x</body></html>\n";
  Compiled c(text, LockedOutside());
  ASSERT_TRUE(c.ok) << c.reports;
  // The tag's ">" is at 21 and </html> starts at 65, so the pieces are 0 to 21, 22 to 65 and 65 to
  // 73. The end of a range is exclusive; the ">" at 21 belongs to no piece, because a statement of
  // its own writes it.
  const size_t htmlClose = text.find(u'>', text.find(u"<html"));
  const size_t end = text.find(u"</html>");
  const std::string expected =
      std::string(kHeader) + "// Boilerplate 0: 0..." + std::to_string(htmlClose) +
      "\n_OutputBoilerplate(0);\n_Output(\">\");\n_OutputInstanceStart();\n"
      "// Boilerplate 1: " +
      std::to_string(htmlClose + 1) + "..." + std::to_string(end) +
      "\n_OutputBoilerplate(1);\n_OutputInstanceEnd();\n// Boilerplate 2: " + std::to_string(end) + "..." +
      std::to_string(text.size()) + "\n_OutputBoilerplate(2);\n";
  EXPECT_EQ(c.Program(), expected);
  EXPECT_EQ(c.Piece(0), "<!DOCTYPE html>\n<html");
  EXPECT_EQ(c.Piece(2), "</html>\n");
  EXPECT_FALSE(c.info.hasTemplateMarkup);
  EXPECT_TRUE(c.info.writesInstanceStart);
  EXPECT_TRUE(c.info.writesInstanceEnd);
  // One entry for each program line: 4 of the header, 4 up to the instance start, 2 for piece 1, 1
  // for the instance end and 2 for piece 2.
  EXPECT_EQ(c.info.lineMap.size(), 13u);
}

TEST_F(TemplateCompiler, InlineExpressionsSplitTheLockedText) {
  struct Case {
    const char16_t* body;
    const char* expectedPieces[3];
    bool statements;
  };
  // A real expression gives statements. An empty one disappears but still splits the text. The
  // form with three signs is kept as text, and the piece ends behind it.
  const Case cases[] = {
      {u"a@@(x + 1)@@b", {"<body>a", "b</body>", "</html>"}, true},
      {u"a@@()@@b", {"<body>a", "b</body>", "</html>"}, false},
      {u"a@@@(x)@@@b", {"<body>a@@@(x)@@@", "b</body>", "</html>"}, false},
  };
  for (const Case& k : cases) {
    Compiled c(std::u16string(u"<html><body>") + k.body + u"</body></html>", LockedOutside());
    ASSERT_TRUE(c.ok) << c.reports;
    EXPECT_TRUE(c.info.hasTemplateMarkup);
    const std::string program = c.Program();
    // The exact statements must be present in the first case and absent in the other two, which
    // the comparison with the flag checks in one step.
    EXPECT_EQ(program.find("with (_document) _x = x + 1;\nif (_PassthroughFlag())\n   _Output(\"@@@(x + 1)@@@\");"
                           "\nelse\n   _Output(_x);\n") != std::string::npos,
              k.statements)
        << program;
    // Piece 0 is "<html", cut before its ">", so the body starts in piece 1.
    EXPECT_EQ(c.Piece(1), k.expectedPieces[0]) << program;
    EXPECT_EQ(c.Piece(2), k.expectedPieces[1]) << program;
  }
}

// The same expression in a region's default content is an error in the QVTemplate:Editable tag and
// accepted in the #BeginEditable comment.
TEST_F(TemplateCompiler, ExpressionsInEditableDefaultsFailOnlyInTheNewForm) {
  Compiled current(u"<html><body><QVTemplate:Editable name=\"main\">a@@(x)@@</QVTemplate:Editable></body></html>",
                   LockedOutside());
  EXPECT_FALSE(current.ok);
  EXPECT_NE(current.reports.find(Utf8(Text(u"templates/error/@@ in editable"))), std::string::npos) << current.reports;
  Compiled older(u"<html><body><!-- #BeginEditable \"main\" -->a@@(x)@@<!-- #EndEditable --></body></html>",
                 LockedOutside());
  ASSERT_TRUE(older.ok) << older.reports;
  EXPECT_NE(older.Program().find("if (_scope._OutputEditable(\"main\", true, true))\n   {\n"), std::string::npos)
      << older.Program();
  EXPECT_NE(older.Program().find("_scope._TerminateEditable(true);"), std::string::npos);
}

// The inner repeat is the second one opened, so its variables carry the number 2. That keeps its
// index and saved scope apart from those of the outer loop, whose end restores _saved_scope_1.
TEST_F(TemplateCompiler, RepeatsInRepeatsEvaluateInTheEntry) {
  Compiled c(
      u"<html><body><!-- TemplateBeginRepeat name=\"rows\" -->@@(a)@@"
      u"<!-- TemplateBeginRepeat name=\"cells\" -->@@(b)@@<!-- TemplateEndRepeat -->"
      u"<!-- TemplateEndRepeat --></body></html>",
      LockedOutside());
  ASSERT_TRUE(c.ok) << c.reports;
  const std::string program = c.Program();
  // Inside a repeat the names of an expression are looked up in the current entry first and then
  // in the document.
  EXPECT_NE(program.find("with (_document) with (_repeat) _x = b;"), std::string::npos) << program;
  EXPECT_NE(program.find("while ((_repeat = _saved_scope_2._Fetch_Repeat_Entry(\"cells\", _index_2++)) != null)"),
            std::string::npos);
  EXPECT_NE(program.find("_scope = _saved_scope_1;"), std::string::npos);
  ASSERT_NE(c.info.templateData.FindRepeat(u"rows"), nullptr);
  EXPECT_EQ(c.info.templateData.FindRepeat(u"rows")->entries.size(), 1u);
}

// The element takes no content and is closed without an end tag, so the end tag finds nothing open
// to match and is reported as unbalanced.
TEST_F(TemplateCompiler, AnExprTagClosesItselfSoItsEndTagIsUnbalanced) {
  Compiled c(u"<html><body><QVTemplate:Expr expr=\"x\"></QVTemplate:Expr></body></html>", LockedOutside());
  EXPECT_FALSE(c.ok);
  CString expected;
  FormatLocalizedString(expected, u"templates/parse/unbalanced tag", CString(u"</QVTemplate:Expr>"));
  EXPECT_NE(c.reports.find(Utf8(expected)), std::string::npos) << c.reports;
}

TEST_F(TemplateCompiler, ConditionsAndClausesKeepTheirOwnVariables) {
  Compiled c(
      u"<html><body><!-- TemplateBeginIf cond=\"a\" -->A<!-- TemplateEndIf -->"
      u"<!-- TemplateBeginMultipleIf --><!-- TemplateBeginIfClause cond=\"b\" -->"
      u"<!-- TemplateExpr expr=\"c\" --><!-- TemplateEndIfClause --><!-- TemplateEndMultipleIf -->"
      u"<QVTemplate:If cond=\"d\"/></body></html>",
      LockedOutside());
  ASSERT_TRUE(c.ok) << c.reports;
  const std::string program = c.Program();
  EXPECT_NE(program.find("var _passthrough1 = _PassthroughFlag();"), std::string::npos) << program;
  // All expressions store their result in _x. The clause copies its condition into _clause2 at
  // once, because the expression "c" inside it overwrites _x.
  EXPECT_NE(program.find("var _passthrough2 = _PassthroughFlag();\n   var _clause2 = _x;"), std::string::npos)
      << program;
  // The clause's end asks its own condition, not the expression inside it.
  EXPECT_NE(program.find("if (!_passthrough2 && _clause2)"), std::string::npos);
  EXPECT_NE(program.find("if (_passthrough2 || _miAnyPassthroughs1 || _clause2)"), std::string::npos);
  // The If and the clause take the numbers 1 and 2. A self-closed If has no content whose end
  // would ask again, so it tests _x directly and uses no number.
  EXPECT_EQ(program.find("_passthrough3"), std::string::npos) << "a self-closed If has no variable";
  EXPECT_NE(program.find("with (_document) _x = d;\nif (_x)\n   {\n   }\n"), std::string::npos) << program;
}

TEST_F(TemplateCompiler, PassthroughMarkupIsCopiedWithTheTextAfterIt) {
  InstanceParseFacts facts = LockedOutside();
  facts.sawInstanceMarker = true;
  Compiled c(
      u"<html><body><!-- TemplateBeginPassthroughIf cond=\"x\" -->in<!-- TemplateEndPassthroughIf -->after"
      u"</body></html>",
      facts);
  ASSERT_TRUE(c.ok) << c.reports;
  // The pieces are joined because the test is about the text being kept in order, not about where
  // it is cut.
  std::string all;
  for (const CString& piece : c.info.boilerplate) all += Utf8(piece);
  EXPECT_NE(all.find("<!-- TemplateBeginPassthroughIf cond=\"x\" -->in<!-- TemplateEndPassthroughIf -->after</body>"),
            std::string::npos)
      << all;
}

// Covers an ordinary link, a link that is an expression, and a param whose value comes before the
// name that makes it an address.
TEST_F(TemplateCompiler, LinksBecomeRelativeUnlessTheyHoldExpressions) {
  Compiled c(
      u"<html xmlns:QVTemplate=\"u\" xmlns:QVTInstance=\"v\"><body><a href=\"../x.html\">x</a>"
      u"<a href=\"@@(u)@@\">y</a><param value=\"../m.swf\" name=\"movie\"></body></html>",
      LockedOutside());
  ASSERT_TRUE(c.ok) << c.reports;
  const std::string program = c.Program();
  EXPECT_NE(program.find("_OutputTemplateNamespaceDecl()\n"), std::string::npos) << program;
  EXPECT_NE(program.find("_OutputRelativeURL("), std::string::npos);
  std::string urls;
  size_t relatives = 0;
  for (size_t at = program.find("_OutputRelativeURL("); at != std::string::npos;
       at = program.find("_OutputRelativeURL(", at + 1)) {
    // The call's argument is the index of the piece with the URL. The searched text is 19
    // characters long, so the number starts at that distance, and stoul stops at the first
    // character that is no digit.
    ++relatives;
    urls += c.Piece(std::stoul(program.substr(at + 19))) + ";";
  }
  EXPECT_EQ(urls, "../x.html;../m.swf;");
  EXPECT_EQ(relatives, 2u);
  EXPECT_NE(program.find("with (_document) _x = u;"), std::string::npos);
  std::string all;
  for (const CString& piece : c.info.boilerplate) all += Utf8(piece);
  // Both namespace declarations are cut from the copied text; the one for QVTemplate comes back
  // through the call checked above.
  EXPECT_EQ(all.find("xmlns:QVT"), std::string::npos) << all;
}

// The links of comments and server code: an include's target, and what the
// link scanner finds in any other comment or directive.
TEST_F(TemplateCompiler, LinksInCommentsAndDirectivesBecomeRelative) {
  struct Case {
    const char16_t* markup;
    const char* relative;  // the link's piece, "" for none
    const char* mapped;    // an expression mapped inside it, "" for none
  };
  // The second row has an expression within its link: the whole link is still one relative piece,
  // and the expression is mapped inside it. The last two rows give no URL, one because its link
  // starts with a server variable, the other because words that look like a path are no include.
  const Case cases[] = {
      {u"<!--#include virtual=\"../inc/top.inc\" -->", "../inc/top.inc", ""},
      {u"<!--#include file=\"../@@(dir)@@/a.inc\" -->", "../@@(dir)@@/a.inc", "_MapExpression(\"@@(dir)@@\", _x);"},
      {u"<!-- <bqinclude template=\"../parts/head.bqt\"> -->", "../parts/head.bqt", ""},
      {u"<% <bqinclude template=\"../parts/foot.bqt\"> %>", "../parts/foot.bqt", ""},
      {u"<!-- <bqinclude template=\"$root/x.bqt\"> -->", "", ""},
      {u"<!-- ../just/words.html -->", "", ""},
  };
  for (const Case& c : cases) {
    const std::u16string text = std::u16string(u"<html><body>") + c.markup + u"</body></html>";
    Compiled compiled(text, LockedOutside());
    ASSERT_TRUE(compiled.ok) << compiled.reports;
    const std::string program = compiled.Program();
    std::string urls;
    for (size_t at = program.find("_OutputRelativeURL("); at != std::string::npos;
         at = program.find("_OutputRelativeURL(", at + 1))
      urls += compiled.Piece(std::stoul(program.substr(at + 19)));
    EXPECT_EQ(urls, c.relative) << Utf8(CString(c.markup)) << "\n" << program;
    if (*c.mapped) {
      EXPECT_NE(program.find(c.mapped), std::string::npos) << program;
    }
    std::string all;
    for (const CString& piece : compiled.info.boilerplate) all += Utf8(piece);
    // Finding the markup unbroken in the joined pieces shows that splitting out the link lost
    // nothing on either side of it.
    EXPECT_NE(all.find(Utf8(CString(c.markup))), std::string::npos) << "the markup around the link is kept: " << all;
  }
}

// A template of a server page type reads its server code's includes with
// the patterns of the type's server model.
TEST_F(TemplateCompiler, ServerCodeIncludesAreFoundByTheTemplatesServerModel) {
  // The list of types is global and gets cleared at the end of the test, so it has to be empty at
  // the start.
  ASSERT_TRUE(GetDocumentTypes().IsEmpty());
  auto* php = new BlankDocumentProfile();
  php->id = u"PHP";
  php->extensions.AddTail(CString(u"php"));
  php->serverModelName = u"PHP MySQL";
  GetDocumentTypes().Add(php);
  auto* plain = new BlankDocumentProfile();
  plain->id = u"Template";
  plain->extensions.AddTail(CString(u"dwt"));
  GetDocumentTypes().Add(plain);
  // Stands in for the lookup of a server model's patterns and gives the same one for any model.
  // Group 1 of the pattern is the address between the quotes, here ../lib/a.php.
  GetLinkFinderServices().serverModelURLPatterns = [](const CString&, UrlPatternInfoList& patterns, UrlTagInfoList&) {
    patterns.push_back(std::make_unique<UrlPatternInfo>(u"include\\s+\"([^\"]+)\"", 1, false));
  };
  const std::u16string text = u"<html><body><?php include \"../lib/a.php\"; ?></body></html>";
  // Source and facts are the same in both runs; only the extension differs. The .php name leads to
  // the profile with a server model, the .dwt name to one without, so the include is found in the
  // first run alone.
  const struct {
    const char16_t* sourceName;
    const char* relative;
  } cases[] = {{u"C:\\site\\Templates\\shop.php", "../lib/a.php"}, {u"C:\\site\\Templates\\shop.dwt", ""}};
  for (const auto& c : cases) {
    Compiled compiled(text, LockedOutside(), c.sourceName);
    ASSERT_TRUE(compiled.ok) << compiled.reports;
    const std::string program = compiled.Program();
    const size_t at = program.find("_OutputRelativeURL(");
    const std::string url = at == std::string::npos ? "" : compiled.Piece(std::stoul(program.substr(at + 19)));
    EXPECT_EQ(url, c.relative) << Utf8(CString(c.sourceName)) << "\n" << program;
  }
  // Both settings are global and would otherwise reach the tests that run later.
  GetLinkFinderServices().serverModelURLPatterns = nullptr;
  GetDocumentTypes().Clear();
}

TEST_F(TemplateCompiler, TheRegionsOutsideTheHTMLElementAreOldStyleEditables) {
  // The outside is not marked as locked here, which makes the parser create the two regions.
  InstanceParseFacts facts;
  facts.sawHtmlStart = true;
  facts.sawHtmlEnd = true;
  Compiled c(u"<?xml version=\"1.0\"?>\n<html><body>x</body></html>\n<!-- end -->", facts);
  ASSERT_TRUE(c.ok) << c.reports;
  const std::string program = c.Program();
  const std::string before = Utf8(Text(u"templates/region before HTML"));
  const std::string after = Utf8(Text(u"templates/region after HTML"));
  // The region before <html> must be the first statement after the header, with no locked text in
  // front of it, because it starts at offset 0.
  EXPECT_EQ(program.find("if (_scope._OutputEditable(\"" + before + "\", true, true))"), strlen(kHeader)) << program;
  EXPECT_NE(program.find("if (_scope._OutputEditable(\"" + after + "\", true, true))"), std::string::npos);
  const EditableContent* tail = c.info.templateData.FindEditable(CString(pl::FromUtf8(after)));
  ASSERT_NE(tail, nullptr);
  // The last region runs from right behind </html> to the end of the source, so the line break
  // belongs to its content.
  EXPECT_EQ(Utf8(tail->content), "\n<!-- end -->");
}

}  // namespace template_parser_test
