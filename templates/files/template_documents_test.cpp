/*
 * Drives reading a page's template data, the follow-up work on an updated page and the compiling
 * of a nested template, against real files in a scratch folder. The string table is loaded once
 * for the suite, while the resource handle, script engine and message box handler are set up for
 * each test. Write puts a template on disk and Open parses a page into a document that the fixture
 * keeps, so templates must be written before the step that reads them. Tests change process-wide
 * hooks, and TearDown puts these back so that the next test starts without them.
 */
#include "templates/files/template_documents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/readers/intl_strings_parser_context.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_engine.h"
#include "templates/apply/apply_template.h"
#include "templates/data/template_data_scope.h"
#include "templates/files/updated_page_follow_up.h"

// Named: the tests of the folder share unity batches.
namespace template_documents_test {

std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }

// Ends in a newline, so the markup joined to it starts on its own line. The parent template of the
// nesting test carries it; the nested one goes without, which is what that test is about.
constexpr char kXhtmlDoctype[] =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n";

class TemplateDocuments : public ::testing::Test {
 protected:
  // The table stays loaded between tests and is freed after the last one, so no test may free it
  // itself.
  static void SetUpTestSuite() {
    LoadStringFile(CString(pl::FromUtf8(pl::SourceConfigDir() + "/Strings/templates.xml")), u"templates.xml",
                   kDefaultStringTable);
  }
  static void TearDownTestSuite() { FreeStringTables(); }
  void SetUp() override {
    pl::InstallStringResourceLoader();
    // Taken before the handle is replaced; in the other order TearDown would put the test's own
    // library back.
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    // A failure here ends SetUp and skips the test body, but TearDown still runs, so each step
    // there must bear a half-finished setup.
    ASSERT_NE(GetJSContext(), nullptr);
    // A message box raised during a test is answered with OK at once instead of waiting for a
    // user.
    pl::SetAfxMessageBoxHandler([](LPCTSTR, UINT, UINT) { return IDOK; });
  }
  void TearDown() override {
    // The document goes first, while the script engine and the resource handle it was opened with
    // are still in place.
    doc_.reset();
    ClearTemplateCache();
    // Fresh services drop the lambdas a test has put in; otherwise a later test would call the
    // hook of an earlier one.
    GetTemplateFollowUpServices() = TemplateFollowUpServices();
    pl::SetAfxMessageBoxHandler(nullptr);
    StopScriptEngine();
    AfxSetResourceHandle(previous_);
  }

  CString Write(const std::string& name, const std::string& content) {
    // Names such as "Templates/main.dwt" carry a folder, which must exist before the file can be
    // written into it.
    std::filesystem::create_directories(std::filesystem::path(pl::ToUtf8(scratch_.Path(name).View())).parent_path());
    return scratch_.Write(name, content);
  }
  // Each call replaces the document, so a reference from an earlier Open must not be used
  // afterwards. A failed open is reported but does not stop the test, since the function has to
  // return a document.
  CorvelDoc& Open(const std::string& name, const std::string& page) {
    doc_ = std::make_unique<CorvelDoc>();
    EXPECT_TRUE(doc_->OnOpenDocument(scratch_.Write(name, page)));
    return *doc_;
  }

  // Members are destroyed in reverse order, so the services declared first outlive the document.
  DocumentTestServices services_;
  ScratchFolder scratch_{"ql-template-documents"};
  std::unique_ptr<CorvelDoc> doc_;
  HINSTANCE previous_ = nullptr;
};

// The template declares color and size, while the page sets color alone. Read alone the page gives
// one parameter; merged, size joins with the template's value and the count becomes two, not
// three, because color is the same parameter in both.
TEST_F(TemplateDocuments, APagesDataIsReadAloneOrWithItsTemplatesDeclarations) {
  Write("Templates/main.dwt",
        "<html><head><!-- TemplateParam name=\"color\" type=\"text\" value=\"red\" -->"
        "<!-- TemplateParam name=\"size\" type=\"number\" value=\"3\" --><title>T</title></head>"
        "<body><!-- TemplateBeginEditable name=\"content\" -->Default<!-- TemplateEndEditable --></body></html>");
  CorvelDoc& page = Open("page.html",
                         "<html><!-- InstanceBegin template=\"Templates/main.dwt\" --><head>"
                         "<!-- InstanceParam name=\"color\" type=\"text\" value=\"blue\" --><title>T</title>"
                         "</head><body><!-- InstanceBeginEditable name=\"content\" -->Mine"
                         "<!-- InstanceEndEditable --></body><!-- InstanceEnd --></html>");
  TemplateInstanceData alone(1252);
  ASSERT_TRUE(ReadDocumentTemplateData(page, alone, false));
  EXPECT_TRUE(alone.isInstance);
  EXPECT_EQ(alone.Params().size(), 1U) << "only what the page itself says";

  // A fresh object for each read, so that a count cannot include what the read before it put in.
  TemplateInstanceData merged(1252);
  ASSERT_TRUE(ReadDocumentTemplateData(page, merged, true));
  EXPECT_EQ(merged.Params().size(), 2U) << "the template's own parameter joins with its default";
  EXPECT_EQ(merged.Editables().size(), 1U);

  TemplateInstanceData broken(1252);
  // Templates/gone.dwt is never written, so the merge has no file to read. This Open also ends the
  // life of the document behind page.
  EXPECT_FALSE(ReadDocumentTemplateData(Open("lost.html",
                                             "<html><!-- InstanceBegin template=\"Templates/gone.dwt\" --><body></body>"
                                             "<!-- InstanceEnd --></html>"),
                                        broken, true))
      << "a template that cannot be read leaves the data incomplete";
}

TEST_F(TemplateDocuments, AnUpdatedPageIsConvertedToXhtmlAndItsBehaviorsRefreshedOnRequest) {
  CString text(u"<html><head><title>t</title></head><body><p>a<br>b</p></body></html>");
  // The third argument asks for the XHTML conversion and the fourth for the behavior refresh; the
  // calls below set one at a time to tell the two apart.
  ASSERT_TRUE(PostProcessUpdatedPage(text, 65001, true, false));
  // An instance keeps its locked markup and its one HEAD inside the
  // instance markers; its own region is converted.
  CString instance(
      u"<html><!-- InstanceBegin template=\"main.dwt\" --><head><title>T</title></head><body><p>top<br>line</p>"
      u"<!-- InstanceBeginEditable name=\"content\" -->q<br>r<!-- InstanceEndEditable --></body>"
      u"<!-- InstanceEnd --></html>");
  ASSERT_TRUE(PostProcessUpdatedPage(instance, 65001, true, false));
  // The two line breaks tell the parts of the page apart: "top<br>line" is locked and stays as
  // written, while "q<br>r" lies in the editable region and becomes "q<br />r". The HTML tag still
  // gains its namespace.
  const std::string converted = Utf8(instance);
  EXPECT_NE(converted.find("<html xmlns=\"http://www.w3.org/1999/xhtml\"><!-- InstanceBegin template=\"main.dwt\" -->"
                           "<head><title>T</title></head><body><p>top<br>line</p>"
                           "<!-- InstanceBeginEditable name=\"content\" -->q<br />r<!-- InstanceEndEditable -->"),
            std::string::npos)
      << converted;

  // Static, so that the lambda can count without a capture. The assignment after it is needed
  // because the initializer runs once per process, and a repeated run would go on from the old
  // count.
  static int refreshed = 0;
  refreshed = 0;
  // Answers whether the document has a body, so the success expected below also shows that the
  // hook was given a parsed page and not an empty document.
  GetTemplateFollowUpServices().refreshDocumentBehaviors = [](CorvelDoc& doc) {
    ++refreshed;
    return doc.GetBodyRun() != nullptr;
  };
  CString plain(u"<html><head><title>t</title></head><body><p>a<br>b</p></body></html>");
  ASSERT_TRUE(PostProcessUpdatedPage(plain, 65001, false, true));
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(Utf8(plain).find("<br />"), std::string::npos) << "no conversion was asked";

  GetTemplateFollowUpServices().refreshDocumentBehaviors = [](CorvelDoc&) { return false; };
  // The text is passed by reference and changed in place, so a copy is needed to compare with
  // after the failing call.
  const CString before = plain;
  EXPECT_FALSE(PostProcessUpdatedPage(plain, 65001, false, true));
  EXPECT_EQ(plain, before) << "a failed follow-up leaves the text as it was";
}

// The page's text is the page's: marked interface strings in it are not
// replaced by their texts on the way through the conversion.
TEST_F(TemplateDocuments, AnUpdatedPageKeepsItsInterfaceStringMarkup) {
  // With the filter installed, parsing could replace marked strings; without it the test would
  // pass whatever the conversion did.
  InstallLocalizingFilter();
  const std::u16string marked = u"<qvstring:loadstring id=\"templates/body region\"/>";
  CString text = CString(u"<html xmlns:qvstring=\"urn:q\"><head><title>t</title></head><body><p>a<br>") +
                 marked.c_str() + u"</p></body></html>";
  // The result is kept and checked after the factory is taken out, because a failing assertion
  // leaves the test at once and would leave the factory installed for the tests that follow.
  const bool converted = PostProcessUpdatedPage(text, 65001, true, false);
  SetLocalizingContextFactory(nullptr);
  ASSERT_TRUE(converted);
  // The searched text stops before the end of the tag, so the check holds however the conversion
  // writes that end.
  EXPECT_NE(text.Find(u"<qvstring:loadstring id=\"templates/body region\""), -1) << Utf8(text);
  EXPECT_EQ(text.Find(u"Document body"), -1) << Utf8(text);
  // Shows that the conversion really ran, so the marker did not survive merely because nothing was
  // done.
  EXPECT_NE(text.Find(u"<br />"), -1) << Utf8(text);
}

// A template made from an XHTML template but written without its DOCTYPE is
// converted when it is regenerated, so its own markup reaches its pages as
// XHTML.
TEST_F(TemplateDocuments, ANestedTemplateIsConvertedBeforeItIsCompiled) {
  Write("Templates/main.dwt", std::string(kXhtmlDoctype) +
                                  "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title></head>"
                                  "<body><p>top<br>line</p><!-- TemplateBeginEditable name=\"content\" -->Default"
                                  "<!-- TemplateEndEditable --></body></html>");
  const CString nested =
      Write("Templates/nested.dwt",
            "<html><!-- InstanceBegin template=\"main.dwt\" --><head><title>T</title></head><body><p>top<br>line</p>"
            "<!-- InstanceBeginEditable name=\"content\" --><p>own<br>part</p><!-- TemplateBeginEditable "
            "name=\"inner\" -->x<!-- TemplateEndEditable --><!-- InstanceEndEditable --></body><!-- InstanceEnd -->"
            "</html>");
  // The page text stays empty, so what comes back is built from the nested template and its
  // defaults, not from content of the page.
  TemplateApplication page;
  page.pagePath = Write("page.html", "");
  page.newTemplatePath = nested;
  ASSERT_EQ(ApplyTemplateToText(page), kApplyChanged);
  const std::string text = Utf8(page.pageText);
  // This line break is the nested template's own and was written as "<br>", so the converted form
  // proves that the nested file was converted on the way.
  EXPECT_NE(text.find("own<br />part"), std::string::npos) << text;
  // The default "x" of the inner region must arrive in the page; the search ends at the "<" so as
  // not to depend on the comment that follows.
  EXPECT_NE(text.find("name=\"inner\" -->x<"), std::string::npos) << text;
}

}  // namespace template_documents_test
