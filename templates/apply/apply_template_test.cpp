/*
 * Applies templates to pages on real files in a scratch folder and checks the result codes and the
 * markup written. The fixture sets up the resources, the string table and the script engine,
 * records message box texts instead of showing them, and undoes its changes after each test. Where
 * page and template regions differ in name, a test puts a lambda in place of the dialog that would
 * ask. The cases cover the cache, nesting and cycles, repeats, the script sandbox, renamed regions
 * and references to unsuitable templates.
 */
#include "templates/apply/apply_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_engine.h"
#include "templates/apply/region_reconcile.h"
#include "templates/apply/template_sandbox.h"
#include "templates/files/template_documents.h"

// Named: the tests of the folder share unity batches.
namespace apply_template_test {

std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }

// The message and dialog handlers capture nothing, so they record and answer through this list and
// the two globals after it. SetUp resets all three, as they outlive a single test.
std::vector<std::string>& Messages() {
  static std::vector<std::string> messages;
  return messages;
}
int g_messageAnswer = IDOK;
int g_dialogCalls = 0;

class ApplyTemplate : public ::testing::Test {
 protected:
  // Loaded once for the whole suite; the tests build their expected messages from the same table
  // with FormatLocalizedString.
  static void SetUpTestSuite() {
    LoadStringFile(CString(pl::FromUtf8(pl::SourceConfigDir() + "/Strings/templates.xml")), u"templates.xml",
                   kDefaultStringTable);
  }
  static void TearDownTestSuite() { FreeStringTables(); }

  void SetUp() override {
    pl::InstallStringResourceLoader();
    // The resource handle is global to the process, so the old one is kept and put back in
    // TearDown.
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    ASSERT_NE(GetJSContext(), nullptr);
    Messages().clear();
    g_messageAnswer = IDOK;
    g_dialogCalls = 0;
    pl::SetAfxMessageBoxHandler([](LPCTSTR text, UINT, UINT) {
      Messages().push_back(pl::ToUtf8(std::u16string_view(text)));
      return g_messageAnswer;
    });
  }
  void TearDown() override {
    // The cache entry may hold a script compiled in this engine, so it is emptied before the
    // engine stops.
    ClearTemplateCache();
    // Assigning fresh services drops a dialog lambda set by the test, which would otherwise answer
    // in the next one.
    GetTemplateDialogServices() = TemplateDialogServices();
    pl::SetAfxMessageBoxHandler(nullptr);
    StopScriptEngine();
    AfxSetResourceHandle(previousResources_);
  }

  CString Write(const std::string& name, const std::string& content) {
    return CString(pl::FromNative(scratch_.Write(name, content)));
  }

  // Applies the template to the page text; the result code.
  int Apply(CString& text, const CString& templatePath, const CString& pagePath) {
    TemplateApplication a;
    a.pagePath = pagePath;
    a.pageText = text;
    // With an empty path here the apply goes by the reference in the page's own text, which is how
    // the tests run a second pass.
    a.newTemplatePath = templatePath;
    const int result = ApplyTemplateToText(a);
    text = a.pageText;
    return result;
  }

  pl::ScratchFolder scratch_{"ql-templates"};
  HINSTANCE previousResources_ = nullptr;
};

// Has two regions at the top level, head and content, and the region cell inside the repeat rows.
// Tests search for its literal texts, such as Header and Default, so changing them breaks the
// replacements made there.
constexpr char kMainTemplate[] =
    "<html><head><title>T</title>\n"
    "<!-- TemplateBeginEditable name=\"head\" --><!-- TemplateEndEditable --></head>\n"
    "<body><h1>Header</h1>\n"
    "<!-- TemplateBeginEditable name=\"content\" -->Default<!-- TemplateEndEditable -->\n"
    "<!-- TemplateBeginRepeat name=\"rows\" --><p><!-- TemplateBeginEditable name=\"cell\" -->c"
    "<!-- TemplateEndEditable --></p><!-- TemplateEndRepeat -->\n"
    "</body></html>\n";

// Neither a template path nor an instance marker is given, so the apply ends before anything is
// loaded and the text stays the same.
TEST_F(ApplyTemplate, APageThatIsNoInstanceHasNoTemplate) {
  CString text(u"<html><body>x</body></html>");
  EXPECT_EQ(Apply(text, CString(), Write("page.html", "")), kApplyNoTemplate);
  EXPECT_EQ(Utf8(text), "<html><body>x</body></html>");
}

// The first apply builds the page from empty text, the second goes by the reference the first one
// wrote. Getting kApplyUnchanged then shows that the output is stable when it is fed back in.
TEST_F(ApplyTemplate, ANewPageTakesTheDefaultsAndASecondRunChangesNothing) {
  const CString templatePath = Write("Templates/main.dwt", kMainTemplate);
  const CString pagePath = Write("page.html", "");
  CString text;
  ASSERT_EQ(Apply(text, templatePath, pagePath), kApplyChanged) << Messages().size();
  const std::string page = Utf8(text);
  EXPECT_NE(page.find("<!-- InstanceBeginEditable name=\"content\" -->Default<!-- InstanceEndEditable -->"),
            std::string::npos)
      << page;
  // The new page has no entries of its own, so this one comes from the template's defaults.
  EXPECT_NE(page.find("<!-- InstanceBeginRepeatEntry -->"), std::string::npos);
  // Regions inside repeats never get template markers.
  EXPECT_EQ(page.find("TemplateBeginEditable"), std::string::npos);
  // The body tag is 6 characters long, so the heading must start directly after it.
  EXPECT_EQ(page.find("<h1>Header</h1>"), page.find("<body>") + 6);

  std::shared_ptr<ParsedTemplateInfo> first;
  std::shared_ptr<ParsedTemplateInfo> second;
  std::vector<CString> chain;
  TemplateInstanceData data;
  ASSERT_EQ(LoadParsedTemplate(templatePath, data, pagePath, false, chain, first), kApplyChanged);
  CString again = text;
  EXPECT_EQ(Apply(again, CString(), pagePath), kApplyUnchanged);
  EXPECT_EQ(again, text);
  ASSERT_EQ(LoadParsedTemplate(templatePath, data, pagePath, false, chain, second), kApplyChanged);
  // Equal pointers show that the apply in between did not replace the cached object.
  EXPECT_EQ(first.get(), second.get()) << "served from the cache";

  // A changed template file is read and compiled again, and the page follows
  // its locked text.
  std::string changed = kMainTemplate;
  changed.replace(changed.find("Header"), 6, "New header");
  Write("Templates/main.dwt", changed);
  EXPECT_EQ(Apply(again, CString(), pagePath), kApplyChanged);
  EXPECT_NE(Utf8(again).find("<h1>New header</h1>"), std::string::npos);
  ASSERT_EQ(LoadParsedTemplate(templatePath, data, pagePath, false, chain, second), kApplyChanged);
  // The old object is still held by first, so its address cannot have been reused and a different
  // pointer means a new compilation.
  EXPECT_NE(first.get(), second.get());
}

// The page is edited in two ways before the second apply: content inside a region, which must
// survive, and the doctype outside the regions, which must give way to the template's.
TEST_F(ApplyTemplate, ThePageKeepsItsContentAndTakesTheTemplatesDoctype) {
  const CString templatePath = Write("Templates/main.dwt", std::string("<!DOCTYPE html>\n") + kMainTemplate);
  const CString pagePath = Write("page.html", "");
  CString text;
  ASSERT_EQ(Apply(text, templatePath, pagePath), kApplyChanged);
  std::string page = Utf8(text);
  page.replace(page.find("Default"), 7, "Mine");
  // Everything ahead of the html tag is swapped for another doctype, so finding the template's at
  // position 0 later proves that it was written again.
  page.replace(0, page.find("<html"), "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n");
  CString edited(pl::FromUtf8(page));
  ASSERT_EQ(Apply(edited, CString(), pagePath), kApplyChanged);
  const std::string result = Utf8(edited);
  EXPECT_NE(result.find(">Mine<"), std::string::npos) << result;
  EXPECT_EQ(result.find("<!DOCTYPE html>"), 0u) << result;
}

TEST_F(ApplyTemplate, TemplatesMadeFromEachOtherAreCircular) {
  // The first write is only there for the path; the real text follows.
  const CString a = Write("Templates/a.dwt", "");
  Write("Templates/a.dwt",
        "<html><!-- InstanceBegin template=\"b.dwt\" --><body>"
        "<!-- InstanceBeginEditable name=\"x\" --><!-- TemplateBeginEditable name=\"y\" -->"
        "<!-- TemplateEndEditable --><!-- InstanceEndEditable --></body><!-- InstanceEnd --></html>");
  Write("Templates/b.dwt",
        "<html><!-- InstanceBegin template=\"a.dwt\" --><body>"
        "<!-- InstanceBeginEditable name=\"y\" --><!-- TemplateBeginEditable name=\"x\" -->"
        "<!-- TemplateEndEditable --><!-- InstanceEndEditable --></body><!-- InstanceEnd --></html>");
  CString text;
  // Accepts any difference in region names without deciding anything, so that a question about
  // names does not end the apply before the cycle is met.
  GetTemplateDialogServices().resolveRegionNameMismatches =
      [](TemplateInstanceData&, TemplateInstanceData&, RegionNameDecisions&, const CString&, int) { return true; };
  // Expanding a leads to b, and b leads back to a, which is already in the chain. The message
  // therefore names a.
  EXPECT_EQ(Apply(text, a, Write("page.html", "")), kApplyCircular);
  CString expected;
  FormatLocalizedString(expected, u"templates/circularNesting", a);
  EXPECT_NE(std::find(Messages().begin(), Messages().end(), Utf8(expected)), Messages().end());
}

TEST_F(ApplyTemplate, OnlyRealCodeOutsideTheHTMLElementIsAskedAbout) {
  // A template whose code outside the HTML element is locked has no region
  // for the page's.
  std::string locked = kMainTemplate;
  // The lock is declared ahead of the head tag, inside the html element.
  locked.insert(locked.find("<head>"), "<!-- TemplateInfo codeOutsideHTMLIsLocked=\"true\" -->");
  Write("Templates/main.dwt", locked);
  struct Case {
    const char* before;
    bool asks;
  };
  // An XML declaration and a doctype do not count as code of the page's own, while a server-side
  // include does.
  const Case cases[] = {
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE html>\n", false},
      {"<!--#include virtual=\"/x.inc\" -->\n", true},
  };
  GetTemplateDialogServices().resolveRegionNameMismatches = [](TemplateInstanceData&, TemplateInstanceData&,
                                                               RegionNameDecisions& decisions, const CString&, int) {
    ++g_dialogCalls;
    decisions[CString()].regions[u"x"] = u"content";
    return true;
  };
  for (const Case& c : cases) {
    Messages().clear();
    // Every box is answered with Cancel, so a page that is asked about ends as kApplyCancelled,
    // and the other can reach kApplyChanged only if no such question stops it.
    g_messageAnswer = IDCANCEL;
    const std::string page = std::string(c.before) +
                             "<html><!-- InstanceBegin template=\"Templates/main.dwt\" --><body>"
                             "<!-- InstanceBeginEditable name=\"content\" -->kept<!-- InstanceEndEditable -->"
                             "</body><!-- InstanceEnd --></html>";
    const CString pagePath = Write("page.html", page);
    CString text(pl::FromUtf8(page));
    TemplateApplication a;
    a.pagePath = pagePath;
    a.pageText = text;
    const int result = ApplyTemplateToText(a);
    EXPECT_EQ(result, c.asks ? kApplyCancelled : kApplyChanged) << c.before;
    // A cancelled apply must leave the page text as it was, and the other case must have rewritten
    // it.
    EXPECT_EQ(a.pageText == text, c.asks);
  }
}

// Both pages hold a region named old, which the template lacks. The decision made for the first
// page must serve the second within the batch, so the dialog runs once although both contents move
// to the region content.
TEST_F(ApplyTemplate, ARenamedRegionIsAskedAboutOncePerBatch) {
  const CString templatePath = Write("Templates/main.dwt", kMainTemplate);
  GetTemplateDialogServices().resolveRegionNameMismatches = [](TemplateInstanceData&, TemplateInstanceData&,
                                                               RegionNameDecisions& decisions, const CString&, int) {
    ++g_dialogCalls;
    decisions[CString()].regions[u"old"] = u"content";
    return true;
  };
  BeginTemplateUpdateBatch();
  for (const char* name : {"one.html", "two.html"}) {
    const std::string page =
        "<html><!-- InstanceBegin template=\"Templates/main.dwt\" --><body>"
        "<!-- InstanceBeginEditable name=\"old\" -->moved<!-- InstanceEndEditable -->"
        "</body><!-- InstanceEnd --></html>";
    TemplateApplication a;
    a.pagePath = Write(name, page);
    a.pageText = CString(pl::FromUtf8(page));
    ASSERT_EQ(ApplyTemplateToText(a), kApplyChanged);
    EXPECT_NE(Utf8(a.pageText).find("name=\"content\" -->moved<"), std::string::npos) << Utf8(a.pageText);
  }
  EndTemplateUpdateBatch();
  EXPECT_EQ(g_dialogCalls, 1);
}

// Each expression is compiled into a template of its own. The first calls something the sandbox
// does not let through, the second looks at which names exist there, and the third never ends by
// itself and has to be stopped.
TEST_F(ApplyTemplate, TemplateExpressionsRunInTheSandboxUnderABudget) {
  const CString pagePath = Write("page.html", "");
  struct Case {
    const char* expression;
    int result;
  };
  const Case cases[] = {
      {"tl.quit()", kApplyFailed},
      {"typeof site + typeof TLfile + typeof Math", kApplyChanged},
      {"(function () { while (1) {} })()", kApplyFailed},
  };
  for (const Case& c : cases) {
    // All cases write the same file name, so the cache is emptied rather than leaving it to the
    // file stamp to notice the rewrite.
    ClearTemplateCache();
    const CString templatePath =
        Write("Templates/expr.dwt", std::string("<html><body>@@(") + c.expression + ")@@</body></html>");
    CString text;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Apply(text, templatePath, pagePath), c.result) << c.expression;
    // The limit covers the whole apply, with reading and compiling, and is therefore three budgets
    // rather than one.
    EXPECT_LT(std::chrono::steady_clock::now() - start, kTemplateProgramBudget * 3) << c.expression;
    if (c.result == kApplyChanged) {
      // The three typeof results run together: site and TLfile are undefined in the sandbox, and
      // Math is an object.
      EXPECT_NE(Utf8(text).find("undefinedundefinedobject"), std::string::npos) << Utf8(text);
    }
  }
  // The engine goes on after a stopped program.
  const CString templatePath = Write("Templates/expr.dwt", "<html><body>@@(1 + 1)@@</body></html>");
  ClearTemplateCache();
  CString text;
  ASSERT_EQ(Apply(text, templatePath, pagePath), kApplyChanged);
  EXPECT_NE(Utf8(text).find("<body>2</body>"), std::string::npos) << Utf8(text);
}

// The page brings two entries, with 1 and 2 in place of the template's c. Exactly two must come
// out: no default entry is added and neither of the page's is lost.
TEST_F(ApplyTemplate, ARepeatWritesExactlyItsEntries) {
  const CString templatePath = Write("Templates/main.dwt", kMainTemplate);
  const std::string page =
      "<html><!-- InstanceBegin template=\"Templates/main.dwt\" --><body>"
      "<!-- InstanceBeginRepeat name=\"rows\" -->"
      "<!-- InstanceBeginRepeatEntry --><!-- InstanceBeginEditable name=\"cell\" -->1<!-- InstanceEndEditable -->"
      "<!-- InstanceEndRepeatEntry -->"
      "<!-- InstanceBeginRepeatEntry --><!-- InstanceBeginEditable name=\"cell\" -->2<!-- InstanceEndEditable -->"
      "<!-- InstanceEndRepeatEntry --><!-- InstanceEndRepeat --></body><!-- InstanceEnd --></html>";
  TemplateApplication a;
  a.pagePath = Write("page.html", page);
  a.pageText = CString(pl::FromUtf8(page));
  ASSERT_EQ(ApplyTemplateToText(a), kApplyChanged);
  const std::string result = Utf8(a.pageText);
  size_t entries = 0;
  // Searching goes on one character past each match, so no marker is counted twice.
  for (size_t at = result.find("<!-- InstanceBeginRepeatEntry -->"); at != std::string::npos;
       at = result.find("<!-- InstanceBeginRepeatEntry -->", at + 1))
    ++entries;
  EXPECT_EQ(entries, 2u) << result;
  EXPECT_NE(result.find("-->1<"), std::string::npos);
  EXPECT_NE(result.find("-->2<"), std::string::npos);
}

// Calls the apply as ParseTemplateText does for a nested template, with pageIsTemplate and a
// passthrough source set. The region content must then carry instance and template markers
// together, while cell, inside the repeat, gets instance markers alone.
TEST_F(ApplyTemplate, ATemplateMadeFromATemplateMarksItsRegionsOutsideRepeatsOnly) {
  Write("Templates/main.dwt", kMainTemplate);
  const CString nestedPath = Write("Templates/nested.dwt", "");
  // The template as a page of its own template, given a page's data to pass
  // through: the regions it writes are its own editable regions too.
  TemplateInstanceData pageData;
  TemplateApplication a;
  a.pagePath = nestedPath;
  a.pageText = CString(u"<html><!-- InstanceBegin template=\"main.dwt\" --><body></body><!-- InstanceEnd --></html>");
  a.pageIsTemplate = true;
  a.passthroughSource = &pageData;
  ASSERT_EQ(ApplyTemplateToText(a), kApplyChanged);
  const std::string text = Utf8(a.pageText);
  EXPECT_NE(text.find("<!-- InstanceBeginEditable name=\"content\" --><!-- TemplateBeginEditable name=\"content\" -->"
                      "Default<!-- TemplateEndEditable --><!-- InstanceEndEditable -->"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<!-- InstanceBeginEditable name=\"cell\" -->c<!-- InstanceEndEditable -->"), std::string::npos)
      << text;
}

TEST_F(ApplyTemplate, ATemplateFileBuildsAPageFromItsOwnData) {
  const CString templatePath = Write("Templates/main.dwt", kMainTemplate);
  // Read as a page, the template's head and body are regions its own
  // markup does not name: they are let go.
  GetTemplateDialogServices().resolveRegionNameMismatches = [](TemplateInstanceData& page, TemplateInstanceData&,
                                                               RegionNameDecisions& decisions, const CString&, int) {
    ++g_dialogCalls;
    // Maps each region found in the page to kDiscardedName, so that none of their content has to
    // find a place in the template.
    for (const auto& [name, content] : page.Editables()) decisions[CString()].regions[CString(name)] = kDiscardedName;
    return true;
  };
  CString text;
  ASSERT_EQ(ApplyTemplateFileToText(templatePath, text, Write("new.html", ""), CString()), kApplyChanged);
  const std::string page = Utf8(text);
  EXPECT_NE(page.find("<!-- InstanceBegin template=\""), std::string::npos) << page;
  EXPECT_NE(page.find("name=\"content\" -->Default<"), std::string::npos) << page;
  // One dialog run settles all of the regions together.
  EXPECT_EQ(g_dialogCalls, 1);
  CString missing;
  // The path names no file, so the template cannot be read and no page is built.
  EXPECT_EQ(ApplyTemplateFileToText(templatePath + u".gone", missing, CString(), CString()), kApplyTemplateUnreadable);
}

TEST_F(ApplyTemplate, APageNamingAFileThatIsNoTemplateHasAnUnreadableTemplate) {
  // The file holds template markup: only its name keeps it from being
  // compiled into the page.
  Write("Templates/main.html", kMainTemplate);
  const std::string page =
      "<html><!-- InstanceBegin template=\"Templates/main.html\" --><body>"
      "<!-- InstanceBeginEditable name=\"content\" -->kept<!-- InstanceEndEditable -->"
      "</body><!-- InstanceEnd --></html>";
  TemplateApplication a;
  a.pagePath = Write("page.html", page);
  a.pageText = CString(pl::FromUtf8(page));
  // The file name is checked before the template is loaded, so the call ends with the page text
  // untouched.
  EXPECT_EQ(ApplyTemplateToText(a), kApplyTemplateUnreadable);
  EXPECT_EQ(Utf8(a.pageText), page);
}

// The same page is applied first without any site and then with a site whose local folder holds
// the template. Both must succeed with the content kept; only the first may give the warning.
TEST_F(ApplyTemplate, APageOfATemplateOutsideEverySiteIsWarnedAboutAndStillApplied) {
  const CString templatePath = Write("Templates/main.dwt", kMainTemplate);
  const std::string page =
      "<html><!-- InstanceBegin template=\"Templates/main.dwt\" --><body>"
      "<!-- InstanceBeginEditable name=\"content\" -->kept<!-- InstanceEndEditable -->"
      "</body><!-- InstanceEnd --></html>";
  const CString pagePath = Write("page.html", page);
  CString warning;
  FormatLocalizedString(warning, u"templates/error/template outside sites", templatePath);
  struct Case {
    bool inASite;
    bool warned;
  };
  // The order matters: the site added for the second case stays until the end of the test, so the
  // case without one has to run first.
  const Case cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    if (c.inASite) {
      auto site = std::make_unique<CSiteInfo>();
      site->m_SiteName = u"Local";
      site->m_LocalDirectory = CString(pl::FromNative(scratch_.path())) + u"\\";
      // Ownership of the site passes to the list here, so it must be filled in beforehand.
      CSites::Get().AddSite(std::move(site));
    }
    Messages().clear();
    // The warning only tells: cancelling it does not stop the page.
    g_messageAnswer = IDCANCEL;
    TemplateApplication a;
    a.pagePath = pagePath;
    a.pageText = CString(pl::FromUtf8(page));
    EXPECT_EQ(ApplyTemplateToText(a), kApplyChanged) << c.inASite;
    EXPECT_NE(Utf8(a.pageText).find("-->kept<"), std::string::npos) << c.inASite;
    // Counts the exact text, so the warning must appear once per apply and not be repeated.
    EXPECT_EQ(std::count(Messages().begin(), Messages().end(), Utf8(warning)), c.warned ? 1 : 0) << c.inASite;
  }
  // The site list is shared by the whole process, so a site left in it would change what later
  // tests see.
  CSites::Get().RemoveAll();
}

// Asks for repeat entries from inside a template expression: with two entries in the page, index 1
// is the last one, and both 2 and -1 lie outside the range.
TEST_F(ApplyTemplate, ARepeatEntryPastTheLastIsNull) {
  std::string withProbe = kMainTemplate;
  // The heading replaced is 15 characters long: 4 for the opening tag, 6 for the word and 5 for
  // the closing tag. In JavaScript typeof gives object for null as well, so the two null cases go
  // through String instead.
  withProbe.replace(withProbe.find("<h1>Header</h1>"), 15,
                    "<h1>@@(typeof _scope._Fetch_Repeat_Entry(\"rows\", 1) + \"/\" + "
                    "String(_scope._Fetch_Repeat_Entry(\"rows\", 2)) + \"/\" + "
                    "String(_scope._Fetch_Repeat_Entry(\"rows\", -1)))@@</h1>");
  Write("Templates/main.dwt", withProbe);
  const std::string page =
      "<html><!-- InstanceBegin template=\"Templates/main.dwt\" --><body>"
      "<!-- InstanceBeginRepeat name=\"rows\" -->"
      "<!-- InstanceBeginRepeatEntry --><!-- InstanceBeginEditable name=\"cell\" -->1<!-- InstanceEndEditable -->"
      "<!-- InstanceEndRepeatEntry -->"
      "<!-- InstanceBeginRepeatEntry --><!-- InstanceBeginEditable name=\"cell\" -->2<!-- InstanceEndEditable -->"
      "<!-- InstanceEndRepeatEntry --><!-- InstanceEndRepeat --></body><!-- InstanceEnd --></html>";
  TemplateApplication a;
  a.pagePath = Write("page.html", page);
  a.pageText = CString(pl::FromUtf8(page));
  ASSERT_EQ(ApplyTemplateToText(a), kApplyChanged);
  EXPECT_NE(Utf8(a.pageText).find("<h1>object/null/null</h1>"), std::string::npos) << Utf8(a.pageText);
}

}  // namespace apply_template_test
