/*
 * Scans pages with a recording observer and compares what is reported, in order and with its
 * flags, and what the page's source holds afterwards. The fixture points the global tag library
 * registry at a scratch folder, opens a page for a test and puts registry and service hooks back
 * at its end. Tests without the fixture call the text functions directly, or fill the global
 * document types and hooks and clear them by hand. Given a document, replacements are edits that
 * Undo takes back; without one, attributes and directives are still rewritten, but a refresh is
 * not.
 */
#include "engine/document/commands/link_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/css/matching/style_run_data.h"
#include "engine/css/rules/style_declaration.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/markup/tags/tag_library_list.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

struct SeenLink {
  std::string url;
  bool isLink;
  bool isDependent;
  bool operator==(const SeenLink&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SeenLink& f) {
  // Shows in a failed comparison as address and two digits, such as page.html 10 for a link that
  // is no dependent file.
  return out << "{" << f.url << " " << f.isLink << f.isDependent << "}";
}

// Records every report; replaces one address (optionally stopping there).
class LinkRecorder : public LinkFinderObserver {
 public:
  int FoundLink(const CString& url, const CString& extra, bool isLink, bool isDependent, CString& newUrl) override {
    EXPECT_TRUE(extra.IsEmpty());
    // Recorded before the comparison, so found holds the address as it stood in the page, not its
    // replacement.
    found.push_back({pl::ToUtf8(url), isLink, isDependent});
    if (url != from) return 0;
    newUrl = to;
    return LINK_REPLACED | (stopAtReplacement ? LINK_STOP : 0);
  }
  std::vector<std::string> Urls() const {
    std::vector<std::string> urls;
    for (const SeenLink& f : found) urls.push_back(f.url);
    return urls;
  }
  std::vector<SeenLink> found;
  CString from;
  CString to;
  bool stopAtReplacement = false;
};

// Attributes typed relativepath should be reported: picture is, title is not. The img entry types
// dynsrc as well, to prove that a tag with fixed attributes does not ask the library.
constexpr char kLibrary[] = R"(<taglibrary name="TLTagLibrary_html">
  <tag name="img" endtag="no"><attrib name="src"/><attrib name="dynsrc" type="relativepath"/></tag>
  <tag name="qlpicture" endtag="no"><attrib name="title"/><attrib name="picture" type="relativepath"/></tag>
  <tag name="bqinclude" endtag="no"><attrib name="template" type="relativepath"/></tag>
</taglibrary>)";

class LinkFinderTest : public ::testing::Test {
 protected:
  LinkFinderTest() {
    files_.Write("page.html", "");
    // The registry is shared by the whole process, so its folder is saved before it is changed and
    // restored by the destructor.
    savedFolder_ = GetTagLibraryRegistry().GetFolder();
    std::filesystem::create_directories(std::string(pl::ToUtf8(files_.Path("libs"))));
    files_.Write("libs/html.vtm", kLibrary);
    GetTagLibraryRegistry().SetFolder(files_.Path("libs"));
  }
  ~LinkFinderTest() override {
    GetTagLibraryRegistry().SetFolder(savedFolder_);
    // A hook set by one test would otherwise answer in the next.
    GetLinkFinderServices() = LinkFinderServices();
  }

  // A failed ASSERT here leaves only this helper; the calling test goes on.
  void Open(const std::string& body) {
    ASSERT_TRUE(doc_.OnOpenDocument(files_.Write("page.html", "<html><head></head><body>" + body + "</body></html>")));
  }
  // Opens the body as a page, scans it without a document and gives back the reports. The scan
  // must answer true, meaning that it was not stopped.
  std::vector<SeenLink> Scan(const std::string& body, bool lockedToo = false, bool pathFilter = false) {
    Open(body);
    LinkFinder finder;
    finder.SetScanLockedRegions(lockedToo);
    if (pathFilter) finder.EnableIncludePathFilter();
    LinkRecorder recorder;
    EXPECT_TRUE(finder.FindLinks(doc_.GetRootRun(), &recorder, nullptr, -55));
    return recorder.found;
  }
  ::Run* First(int tag) {
    // Walks the tree in document order: down to the first child, else to the next sibling, else up
    // until a parent has one. The global Run is spelled out because the test base class has a
    // member of that name.
    for (::Run* run = doc_.GetRootRun(); run;) {
      if (run->IsTagged() && run->tag == tag) return run;
      if (::Run* child = run->FirstChildRaw()) {
        run = child;
        continue;
      }
      while (run && !run->NextRaw()) run = run->parent;
      run = run ? run->NextRaw() : nullptr;
    }
    return nullptr;
  }

  // Members are destroyed in reverse order: the document goes first, then the folder and the
  // services it was opened with.
  DocumentTestServices services_;
  ScratchFolder files_{"link_finder"};
  CString savedFolder_;
  CorvelDoc doc_;
};

TEST_F(LinkFinderTest, EachReferenceComesWithItsTwoFlags) {
  // The flags are link, then dependent file. Several bodies carry a neighbour that must stay out
  // of the list: the img's dynsrc, the parameter of type text, the quality parameter, and the
  // SELECT whose handler is only go().
  const struct Case {
    const char* name;
    std::string body;
    std::vector<SeenLink> expected;
  } cases[] = {
      {"trimmed anchor", "<a href=\" page.html \">a</a>", {{"page.html", true, false}}},
      {"style sheet link", "<link rel=\"stylesheet\" href=\"s.css\">", {{"s.css", false, true}}},
      {"fixed tags ignore the library", "<img src=\"i.gif\" dynsrc=\"d.avi\">", {{"i.gif", false, true}}},
      {"library relativepath", "<qlpicture title=\"t\" picture=\"p.png\">", {{"p.png", false, true}}},
      {"script source only", "<script src=\"a.js\">go('x.htm')</script>", {{"a.js", false, true}}},
      {"instance parameter never",
       "<QVTInstance:Param name=\"n\" type=\"URL\" value=\"p.html\"></QVTInstance:Param>",
       {}},
      {"template parameter of type URL",
       "<QVTemplate:Param name=\"n\" type=\"url\" value=\"p.html\"></QVTemplate:Param>"
       "<QVTemplate:Param name=\"m\" type=\"text\" value=\"q.html\"></QVTemplate:Param>",
       {{"p.html", true, false}}},
      {"movie parameter",
       "<object><param name=\"movie\" value=\"m.swf\"><param name=\"quality\" value=\"high\"></object>",
       {{"m.swf", false, true}}},
      {"jump menu",
       "<select onChange=\"QV_jumpMenu('parent',this,0)\"><option value=\"j.html\">j</option></select>"
       "<select onChange=\"go()\"><option value=\"k.html\">k</option></select>",
       {{"j.html", true, false}}},
      {"inline style", "<p style=\"background: url(bg.gif)\">x</p>", {{"bg.gif", false, true}}},
      {"style element", "<style>.x { background: url( bg.gif ) }</style>", {{"bg.gif", false, true}}},
      {"virtual include", "<!--#include virtual=\"/inc/head.html\" -->", {{"/inc/head.html", false, true}}},
      {"include without its closing quote", "<!--#include file=\"head.html -->", {}},
      {"template include", "<bqinclude template=\"t.htm\">", {{"t.htm", false, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Scan(c.body), c.expected);
  }
}

TEST_F(LinkFinderTest, FramesAndRefreshAreLinksAndDependentFiles) {
  // Opened by hand, as Open leaves the head empty and wraps its text in a BODY, while this page
  // needs a refresh in the head and a frameset.
  ASSERT_TRUE(doc_.OnOpenDocument(
      files_.Write("frames.html",
                   "<html><head><meta http-equiv=\"Refresh\" content=\"5; URL= next.html\"></head>"
                   "<frameset cols=\"*,*\"><frame src=\"f.html\"><frame src=\"g.html\"></frameset></html>")));
  LinkFinder finder;
  LinkRecorder recorder;
  recorder.from = u"next.html";
  recorder.to = u"other.html";
  EXPECT_TRUE(finder.FindLinks(doc_.GetRootRun(), &recorder, nullptr, -55));
  EXPECT_EQ(recorder.found,
            (std::vector<SeenLink>{{"next.html", true, true}, {"f.html", true, true}, {"g.html", true, true}}));
  // Without a document a refresh is never rewritten.
  EXPECT_EQ(CString(AttrList::GetStringValue(&First(TAG_META)->attrs, ATTR_CONTENT, u"")), u"5; URL= next.html");
  // from and to stay set; only the reports are dropped. Given the document, the same answer now
  // rewrites the content and keeps what stands before the address.
  recorder.found.clear();
  EXPECT_TRUE(finder.FindLinks(doc_.GetRootRun(), &recorder, &doc_, -55));
  EXPECT_EQ(CString(AttrList::GetStringValue(&First(TAG_META)->attrs, ATTR_CONTENT, u"")), u"5; URL= other.html");
}

TEST_F(LinkFinderTest, LockedRegionsOnlyThroughTheirMarkupUnlessAskedFor) {
  // A lock within a lock, closed by one end mark more than was opened. The surplus must not hide
  // out.html.
  const std::string body =
      "<qv:beginlock translatorclass=\"QV_SSI\" orig=\"%3C!--#include file=%22f.inc%22 --%3E\">"
      "<a href=\"in.html\">x</a><qv:beginlock orig=\"%3C!--#include file=%22n.inc%22 --%3E\">y<qv:endlock>"
      "<qv:endlock><qv:endlock><a href=\"out.html\">z</a>";
  EXPECT_EQ(Scan(body), (std::vector<SeenLink>{{"f.inc", false, true}, {"out.html", true, false}}));
  // Asked for, the region's own link in.html is reported too, but the inner lock's n.inc still is
  // not.
  EXPECT_EQ(Scan(body, true),
            (std::vector<SeenLink>{{"f.inc", false, true}, {"in.html", true, false}, {"out.html", true, false}}));
}

TEST_F(LinkFinderTest, TheIncludePathFilterAppliesToVirtualIncludesOnly) {
  EXPECT_TRUE(Scan("<!--#include virtual=\"/inc/head.html\" -->", false, true).empty());
  EXPECT_EQ(Scan("<!--#include file=\"head.html\" --><a href=\"/abs.html\">a</a>", false, true),
            (std::vector<SeenLink>{{"head.html", false, true}, {"/abs.html", true, false}}));
}

TEST_F(LinkFinderTest, ReplacementsAreWrittenBackAsUndoableEdits) {
  // Each replacement is checked in the written page and must then vanish with one Undo. In the
  // style element both addresses change, while spaces, quotes and the upper case URL stay as
  // written.
  const struct Case {
    const char* name;
    std::string body;
    const char16_t* from;
    const char16_t* to;
    std::string expected;  // in the written page
  } cases[] = {
      {"attribute", "<a href=\"a.html\">a</a>", u"a.html", u"b.html", "<a href=\"b.html\">"},
      {"include turns virtual", "<!--#include file=\"head.html\" -->", u"head.html", u"/x/head.html",
       "<!--#include virtual=\"/x/head.html\" -->"},
      {"locked markup",
       "<qv:beginlock translatorclass=\"QV_SSI\" orig=\"%3C!--#include file=%22f.inc%22 --%3E\">x<qv:endlock>",
       u"f.inc", u"g.inc", "orig=\"%3C!--#include file=%22g.inc%22 --%3E\""},
      {"server code", "<?php echo '<bqinclude template=\"t.htm\">'; ?>", u"t.htm", u"u.htm",
       "<bqinclude template=\"u.htm\">"},
      {"style element", "<style>.x { background: url( a.gif ) }\n.y{background:URL(\"a.gif\")}</style>", u"a.gif",
       u"b.gif", "<style>.x { background: url( b.gif ) }\n.y{background:URL(\"b.gif\")}</style>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    const std::string before = SourceOf(doc_);
    LinkRecorder recorder;
    recorder.from = c.from;
    recorder.to = c.to;
    LinkFinder finder;
    EXPECT_TRUE(finder.FindLinks(doc_.GetRootRun(), &recorder, &doc_, -55));
    const std::string after = SourceOf(doc_);
    // For the include, the new address begins with a slash, and the keyword turns from file to
    // virtual with it.
    EXPECT_NE(after.find(c.expected), std::string::npos) << after;
    RunRange all;
    doc_.GetSelection(&all);
    ASSERT_EQ(doc_.Undo(all, 1), S_OK);
    EXPECT_EQ(SourceOf(doc_), before);
  }
}

TEST_F(LinkFinderTest, AStopThatComesWithAReplacementEndsTheScanAfterItsWriteBack) {
  // Two addresses in one directive and one behind it: after the stop at a.htm neither b.htm nor
  // c.html may be reported.
  Open("<?php echo '<bqinclude template=\"a.htm\"><bqinclude template=\"b.htm\">'; ?><a href=\"c.html\">c</a>");
  LinkRecorder recorder;
  recorder.from = u"a.htm";
  recorder.to = u"z.htm";
  recorder.stopAtReplacement = true;
  LinkFinder finder;
  // False tells of the stop. No document is given, yet the directive is rewritten.
  EXPECT_FALSE(finder.FindLinks(doc_.GetRootRun(), &recorder, nullptr, -55));
  EXPECT_EQ(recorder.Urls(), (std::vector<std::string>{"a.htm"}));
  EXPECT_NE(SourceOf(doc_).find("template=\"z.htm\"><bqinclude template=\"b.htm\""), std::string::npos);
}

TEST_F(LinkFinderTest, AStopWithAReplacementOfAListedAttributeEndsTheScanAfterItsWriteBack) {
  Open("<div title=\"a.htm\" id=\"b.htm\">x</div><a href=\"c.html\">c</a>");
  LinkFinder finder;
  // title and id are reported only because they are listed here; the stop at title must keep id
  // from being reported.
  finder.ListedAttributes().push_back(std::make_unique<UrlTagInfo>(UrlTagInfo{TAG_DIV, ATTR_TITLE}));
  finder.ListedAttributes().push_back(std::make_unique<UrlTagInfo>(UrlTagInfo{TAG_DIV, ATTR_ID}));
  LinkRecorder recorder;
  recorder.from = u"a.htm";
  recorder.to = u"z.htm";
  recorder.stopAtReplacement = true;
  EXPECT_FALSE(finder.FindLinks(doc_.GetRootRun(), &recorder, nullptr, -55));
  EXPECT_EQ(recorder.found, (std::vector<SeenLink>{{"a.htm", false, true}}));
  EXPECT_NE(SourceOf(doc_).find("title=\"z.htm\" id=\"b.htm\""), std::string::npos) << SourceOf(doc_);
}

TEST_F(LinkFinderTest, AReEvaluatedRunReportsOnlyWhatItHadNotReportedYet) {
  // The middle one of three addresses is replaced. Its write back brings the run up again, and
  // without the resume state a.gif would be reported a second time.
  Open(
      "<p style=\"background: url(a.gif); list-style-image: url(b.gif); cursor: url(c.cur)\">x</p>"
      "<a href=\"d.html\">d</a>");
  LinkRecorder recorder;
  recorder.from = u"b.gif";
  recorder.to = u"bb.gif";
  LinkFinder finder;
  EXPECT_TRUE(finder.FindLinks(doc_.GetRootRun(), &recorder, &doc_, -55));
  EXPECT_EQ(recorder.Urls(), (std::vector<std::string>{"a.gif", "b.gif", "c.cur", "d.html"}));
  EXPECT_NE(SourceOf(doc_).find("bb.gif"), std::string::npos) << SourceOf(doc_);
}

TEST_F(LinkFinderTest, AReplacedURLValueIsWrittenQuotedBetweenSpaces) {
  Open("<p style=\"background: url(a.gif) no-repeat; list-style: square url(l.gif)\">x</p>");
  DeclarationList* list = GetRunDeclarationList(First(TAG_P));
  ASSERT_NE(list, nullptr);
  struct Replacer : LinkFinderObserver {
    int FoundLink(const CString& url, const CString&, bool, bool, CString& newUrl) override {
      newUrl = url == u"a.gif" ? u"b.gif" : u"m.gif";
      return LINK_REPLACED;
    }
  } replacer;
  bool changed = false;
  EXPECT_TRUE(CollectDeclarationURLLinks(list, &replacer, nullptr, changed));
  EXPECT_TRUE(changed);
  CString text;
  list->GetDeclaration(0)->GetValueText(text);
  // The space put before a replaced address does not show at the start of the value read back.
  EXPECT_EQ(pl::ToUtf8(text), "url(\"b.gif\") no-repeat");
  list->GetDeclaration(1)->GetValueText(text);
  EXPECT_EQ(pl::ToUtf8(text), "square url(\"m.gif\")");
}

TEST_F(LinkFinderTest, TheValidatorFindsAndReplacesTheNthOccurrence) {
  Open("<a href=\"x.html\">1</a><img src=\"x.html\"><a href=\"x.html\">3</a>");
  CorvelLinkValidator validator;
  // Occurrences are counted from 0 in document order and across tags, so 1 is the image between
  // the two anchors.
  int attr = 0;
  ::Run* second = validator.FindLink(doc_.GetRootRun(), u"x.html", 1, attr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->tag, TAG_IMG);
  EXPECT_EQ(attr, ATTR_SRC);
  EXPECT_EQ(validator.FindLink(doc_.GetRootRun(), u"x.html", 5, attr), nullptr);

  const int steps = doc_.GetHistory().UndoCount();
  ASSERT_TRUE(validator.ReplaceLink(&doc_, u"x.html", 2, u"y.html"));
  EXPECT_EQ(doc_.GetHistory().UndoCount(), steps + 1);
  EditDescriptor step;
  doc_.GetHistory().GetUndoDescriptor(&step);
  EXPECT_EQ(step.GetOpcode(), 3);
  EXPECT_NE(SourceOf(doc_).find("<img src=\"x.html\"><a href=\"y.html\">"), std::string::npos);
  // The third occurrence is now y.html, leaving indexes 0 and 1, so the same call finds nothing to
  // replace.
  EXPECT_FALSE(validator.ReplaceLink(&doc_, u"x.html", 2, u"z.html"));
}

TEST_F(LinkFinderTest, ServerCodeIsSearchedAsThePagesEncodingCarriesIt) {
  Open("<?php echo '<bqinclude template=\"caf\u00e9.htm\">'; ?>");
  // Code page 1251 has no e with an acute accent, so the search sees a question mark there; UTF-8
  // (65001) and 1252 both carry the letter.
  const struct {
    int encoding;
    const char* expected;
  } cases[] = {{65001, "caf\u00e9.htm"}, {1252, "caf\u00e9.htm"}, {1251, "caf?.htm"}};
  for (const auto& c : cases) {
    LinkFinder finder;
    LinkRecorder recorder;
    EXPECT_TRUE(finder.FindLinks(doc_.GetRootRun(), &recorder, nullptr, c.encoding));
    EXPECT_EQ(recorder.Urls(), std::vector<std::string>{c.expected}) << c.encoding;
  }
  // With a document, the document's encoding decides.
  doc_.ChangeEncoding(1251, FALSE, FALSE);
  LinkFinder finder;
  LinkRecorder recorder;
  finder.FindLinks(doc_.GetRootRun(), &recorder, &doc_, 65001);
  EXPECT_EQ(recorder.Urls(), std::vector<std::string>{"caf?.htm"});
}

TEST_F(LinkFinderTest, TheDefaultIncludePatternJoinsOnlyAnEmptyList) {
  CString url, groupOne;
  int end = 0;
  LinkFinder empty;
  ASSERT_TRUE(empty.FindFirstPattern(u"x <BQInclude template='t.htm' > y", url, end, groupOne));
  EXPECT_EQ(url, u"t.htm");
  EXPECT_EQ(empty.Patterns().size(), 1u);
  EXPECT_EQ(empty.ListedAttributes().size(), 1u);

  LinkFinder model;
  // The address is group 1 in the first pattern and group 2 in the second, which also returns its
  // group 1.
  model.Patterns().push_back(std::make_unique<UrlPatternInfo>(u"include\\s+\"([^\"]+)\"", 1, false));
  model.Patterns().push_back(std::make_unique<UrlPatternInfo>(u"(require)\\s+'([^']+)'", 2, true));
  EXPECT_FALSE(model.FindFirstPattern(u"<bqinclude template=\"t.htm\">", url, end, groupOne));
  ASSERT_TRUE(model.FindFirstPattern(u"Require 'r.php'; include \"i.php\";", url, end, groupOne));
  EXPECT_EQ(url, u"r.php");
  EXPECT_EQ(groupOne, u"Require") << "a server model's patterns match ignoring case, as the default one";
  // The first pattern matches up to 32, the second up to 15: the earlier end wins over the order
  // of the list.
  EXPECT_EQ(end, 15);
  EXPECT_EQ(model.Patterns().size(), 2u);
  EXPECT_TRUE(model.ListedAttributes().empty());
}

TEST_F(LinkFinderTest, BehavioursReportThroughTheirOwnersHook) {
  // Takes b.html out of go(b.html): 6 characters from index 3. It answers true only when the
  // observer replaced the address, and then gives the whole new attribute value.
  GetLinkFinderServices().findBehaviorURLsInAttribute = [](const CString& name, const CString& value,
                                                           const BehaviorURLCallback& report, CString& rewritten) {
    if (name.CompareNoCase(u"onclick") != 0) return false;
    CString newUrl;
    if (!report(value.Mid(3, 6), 2, newUrl)) return false;
    rewritten = u"go(" + newUrl + u")";
    return true;
  };
  GetLinkFinderServices().findBehaviorURLsInScript = [](const CString& text, const BehaviorURLCallback& report,
                                                        CString&) {
    CString unused;
    // The 5 characters after the first quote are the address s.htm. The hook answers false, so the
    // script is not rewritten.
    report(text.Mid(text.Find(u'\'') + 1, 5), 1, unused);
    return false;
  };
  // The number given to the report decides the flags: 2 gives link and dependent file, 1 only
  // dependent file. The text of the script with a source is not read, so t.htm is missing.
  EXPECT_EQ(Scan("<a href=\"h.html\" onclick=\"go(b.html)\">a</a><script>go('s.htm')</script>"
                 "<script src=\"x.js\">go('t.htm')</script>"),
            (std::vector<SeenLink>{
                {"h.html", true, false}, {"b.html", true, true}, {"s.htm", false, true}, {"x.js", false, true}}));
  // Event attributes are read only on elements whose attributes are read.
  EXPECT_TRUE(Scan("<p onclick=\"go(b.html)\">a</p>").empty());
  // Also without a document the attribute is rewritten, and its new address c.html is not reported
  // as a further link.
  Open("<a onclick=\"go(b.html)\">a</a>");
  LinkRecorder recorder;
  recorder.from = u"b.html";
  recorder.to = u"c.html";
  LinkFinder finder;
  EXPECT_TRUE(finder.FindLinks(doc_.GetRootRun(), &recorder, nullptr, -55));
  EXPECT_EQ(recorder.found, (std::vector<SeenLink>{{"b.html", true, true}}));
  EXPECT_NE(SourceOf(doc_).find("onclick=\"go(c.html)\""), std::string::npos) << SourceOf(doc_);
}

TEST(LinkFinderTexts, IncludeCommentsAndRefreshContents) {
  // Spaces, brackets and case do not matter, but the opening must be the exclamation mark and the
  // word must end after include.
  EXPECT_TRUE(ParseSSIIncludeComment(u"!", u" <!-- #INCLUDE file=\"a\" -->"));
  EXPECT_TRUE(ParseSSIIncludeComment(u"!", u"--#include virtual=\"a\" --"));
  EXPECT_FALSE(ParseSSIIncludeComment(u"%", u"--#include virtual=\"a\" --"));
  EXPECT_FALSE(ParseSSIIncludeComment(u"!", u"-- #includes x --"));
  CString target;
  bool isVirtual = true;
  EXPECT_TRUE(GetSSIIncludeTarget(u"--#include file = \"h.html\" --", target, isVirtual));
  EXPECT_EQ(target, u"h.html");
  EXPECT_FALSE(isVirtual);
  // Single quotes, a missing closing quote and a keyword other than file or virtual give no
  // target.
  EXPECT_FALSE(GetSSIIncludeTarget(u"--#include file='h.html' --", target, isVirtual));
  EXPECT_FALSE(GetSSIIncludeTarget(u"--#include file=\"", target, isVirtual));
  EXPECT_FALSE(GetSSIIncludeTarget(u"--#include exec=\"x\" --", target, isVirtual));
  CString rebuilt;
  EXPECT_TRUE(RebuildSSIInclude(u"n.html", u"--#include file=\"h.html\" --", rebuilt));
  EXPECT_EQ(rebuilt, u"--#include file=\"n.html\" --");
  EXPECT_FALSE(RebuildSSIInclude(u"n.html", u"--#include file=\"h.html --", rebuilt));
  // The index is past the spaces too: 0;URL= is 6 characters and two spaces follow. -1 means that
  // there is no address.
  EXPECT_EQ(FindRefreshURL(u"0;URL=  next.html"), 8);
  EXPECT_EQ(FindRefreshURL(u"5"), -1);
  CString escaped, back;
  EscapeLockedMarkup(u"<a href=\"x\">", escaped);
  EXPECT_EQ(escaped, u"%3Ca href=%22x%22%3E");
  // The bracket and quote escapes are turned back, in either case of the hex digits; %41 and the
  // lone percent sign stay.
  UnescapeLockedMarkup(u"%3ca%3E%22 %41 100%", back);
  EXPECT_EQ(back, u"<a>\" %41 100%");
  EXPECT_TRUE(IsMovieParamName(u"FileName"));
  EXPECT_FALSE(IsMovieParamName(u"quality"));
}

// A document type of one extension, with the server model named (or none).
void AddDocumentType(const char16_t* id, const char16_t* extension, const char16_t* serverModel) {
  // Added to the process-wide list, so a test must clear it at its end; the next one asserts that
  // it is empty.
  auto* type = new BlankDocumentProfile();
  type->id = id;
  type->extensions.AddTail(CString(extension));
  type->serverModelName = serverModel;
  GetDocumentTypes().Add(type);
}

TEST(LinkFinderServerModels, AFilesServerModelIsAskedOfTheRegistryByItsLastExtension) {
  // Static, so that the lookup can use it without a capture; cleared because it keeps its content
  // when the test is repeated.
  static std::vector<std::string> asked;
  asked.clear();
  ASSERT_TRUE(GetDocumentTypes().IsEmpty());
  AddDocumentType(u"PHP", u"php", u"PHP MySQL");
  SetServerModelLookup([](const CString& name) -> ServerModel* {
    asked.push_back(pl::ToUtf8(name));
    return nullptr;
  });
  // The dot in the folder name is not taken for the extension. README has none, so no model is
  // asked for.
  PrimeServerModelForFile(u"site.v2/page.php");
  PrimeServerModelForFile(u"README");
  SetServerModelLookup(nullptr);
  GetDocumentTypes().Clear();
  EXPECT_EQ(asked, (std::vector<std::string>{"PHP MySQL"}));
}

// The scanned file's type names a server model, whose patterns read the
// file's server code; a file of a type without one, or of no type, keeps
// the default include pattern.
TEST(LinkFinderServerModels, TheDocumentPathsServerModelGivesThePatterns) {
  static std::vector<std::string> asked;
  asked.clear();
  ASSERT_TRUE(GetDocumentTypes().IsEmpty());
  AddDocumentType(u"PHP", u"php", u"PHP MySQL");
  AddDocumentType(u"HTML", u"htm", u"");
  GetLinkFinderServices().serverModelURLPatterns = [](const CString& model, UrlPatternInfoList& patterns,
                                                      UrlTagInfoList&) {
    asked.push_back(pl::ToUtf8(model));
    patterns.push_back(std::make_unique<UrlPatternInfo>(u"include\\s+\"([^\"]+)\"", 1, false));
  };
  // Both patterns could match, so the address found tells which one was in use. The template
  // include ends earlier and would win if the default had joined the model's pattern.
  const CString code = u"<bqinclude template=\"t.bqt\"> include \"lib/a.php\";";
  const struct {
    const char16_t* path;
    const char* url;
  } cases[] = {
      {u"C:\\site.v2\\page.php", "lib/a.php"},
      {u"C:\\site\\page.htm", "t.bqt"},
      {u"C:\\site\\README", "t.bqt"},
  };
  for (const auto& c : cases) {
    LinkFinder finder;
    finder.SetDocumentPath(c.path);
    CString url, groupOne;
    int matchEnd = 0;
    EXPECT_TRUE(finder.FindFirstPattern(code, url, matchEnd, groupOne)) << pl::ToUtf8(c.path);
    EXPECT_EQ(pl::ToUtf8(url), c.url) << pl::ToUtf8(c.path);
  }
  GetLinkFinderServices().serverModelURLPatterns = nullptr;
  GetDocumentTypes().Clear();
  // The empty model name of htm and the missing type of README do not reach the hook.
  EXPECT_EQ(asked, (std::vector<std::string>{"PHP MySQL"}));
}

TEST(LinkFinderTexts, AnURLListReportsUntilStopped) {
  struct StopAtSecond : LinkFinderObserver {
    int FoundLink(const CString& url, const CString&, bool isLink, bool isDependent, CString& newUrl) override {
      EXPECT_FALSE(isLink);
      EXPECT_TRUE(isDependent);
      // A new address is offered each time, but only b is answered as replaced: a! must be
      // discarded.
      newUrl = url + u"!";
      return url == u"b" ? LINK_REPLACED | LINK_STOP : 0;
    }
  } observer;
  // One slot for each address; slots without a replacement stay empty, and c is not asked.
  std::vector<CString> results(3);
  bool changed = false;
  EXPECT_FALSE(LinkFinder::ReportUrlList(&observer, {u"a", u"b", u"c"}, results, changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(results, (std::vector<CString>{CString(), u"b!", CString()}));
}

}  // namespace
