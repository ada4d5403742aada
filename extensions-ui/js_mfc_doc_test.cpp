#include "extensions-ui/js_mfc_doc.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/document/corvel_doc_test_support.h"
#include "engine/document/doc_script_hooks.h"

namespace {

std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }

class JSMfcDocTest : public ::testing::Test {
 protected:
  DocumentTestServices services_;
  ScratchFolder scratch_{"js_mfc_doc"};
};

TEST_F(JSMfcDocTest, SummaryOfTheFile) {
  const std::string longTitle(140, 'x');
  struct Case {
    const char* file;
    std::string markup;
    const char* title;
    const char* onLoad;
    bool form;
    const char* name;
  } cases[] = {
      {"Insert Table.htm", "<html><head><title>Insert <b>a</b> table</title></head><body onLoad=\"init()\">"
                           "<form><input name=\"rows\"></form></body></html>",
       "Insert a table", "init()", true, "insert table"},
      {"Foo.Bar.HTML", "<html><body><p>no title</p></body></html>", "Foo", "", false, "foo.bar"},
      {"Long.htm", "<html><head><title>" + longTitle + "</title></head><body></body></html>", nullptr, "", false,
       "long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    JSMfcDoc doc;
    ASSERT_TRUE(doc.Open(scratch_.Write(c.file, c.markup))) << Utf8(doc.GetOpenErrorText());
    EXPECT_EQ(Utf8(doc.GetTitleText()), c.title ? std::string(c.title) : longTitle.substr(0, 127));
    CString title;
    doc.GetTitle(title);
    EXPECT_EQ(title, doc.GetTitleText());
    EXPECT_EQ(Utf8(doc.GetOnLoadText()), c.onLoad);
    EXPECT_EQ(doc.HasUIFile(), c.form);
    EXPECT_EQ(Utf8(doc.GetName()), c.name);
    EXPECT_EQ(doc.GetFileName(), scratch_.Path(c.file));
    EXPECT_TRUE(doc.IsConfigurationDocument());
    EXPECT_TRUE(doc.GetOpenErrorText().IsEmpty());
  }
}

TEST_F(JSMfcDocTest, UserInterfaceFileIsReadOnce) {
  const CString path = scratch_.Write("Dialog.htm", "<html><head><title>First</title></head><body></body></html>");
  JSMfcDoc doc;
  ASSERT_TRUE(doc.Open(path));
  scratch_.Write("Dialog.htm", "<html><head><title>Second</title></head><body><form></form></body></html>");
  EXPECT_TRUE(doc.OpenUIDocument());
  EXPECT_EQ(Utf8(doc.GetTitleText()), "First");
  EXPECT_FALSE(doc.HasUIFile());
  // Opening again reads the file anew.
  ASSERT_TRUE(doc.Open(path));
  EXPECT_EQ(Utf8(doc.GetTitleText()), "Second");
  EXPECT_TRUE(doc.HasUIFile());
}

TEST_F(JSMfcDocTest, FailedOpenKeepsItsReasonAndIsNotRetried) {
  const CString path = scratch_.Path("Missing.htm");
  JSMfcDoc doc;
  EXPECT_FALSE(doc.Open(path));
  const std::string reason = Utf8(doc.GetOpenErrorText());
  EXPECT_NE(reason.find(Utf8(path)), std::string::npos) << reason;
  scratch_.Write("Missing.htm", "<html><body></body></html>");
  EXPECT_FALSE(doc.OpenUIDocument()) << "a file that failed is not read again until it is opened anew";
  EXPECT_EQ(Utf8(doc.GetOpenErrorText()), reason);
  EXPECT_TRUE(doc.Open(path));
  EXPECT_TRUE(doc.GetOpenErrorText().IsEmpty());
}

TEST_F(JSMfcDocTest, ScriptFailureFailsTheOpenWithTheScriptsErrorText) {
  // The script layer reports while the file is being read.
  struct Hooks {
    static int Ensure(CorvelDoc* document, CString& error) {
      error = u"SyntaxError: missing ; before statement";
      AsJSMfcDoc(document)->NoteScriptScopeResult(false, error);
      return 0;
    }
  };
  DocumentScriptHooks hooks;
  hooks.ensureScope = Hooks::Ensure;
  SetDocumentScriptHooks(hooks);
  JSMfcDoc failing;
  EXPECT_FALSE(failing.Open(scratch_.Write("Bad.htm", "<html><body></body></html>")));
  EXPECT_EQ(Utf8(failing.GetOpenErrorText()), "SyntaxError: missing ; before statement");
  SetDocumentScriptHooks(DocumentScriptHooks{});
}

TEST_F(JSMfcDocTest, KeepsTheScriptFilesItsScriptsCameFrom) {
  JSMfcDoc doc;
  doc.AddScriptFile(u"a.js", 1);
  doc.AddScriptFile(u"b.js", 2);
  ASSERT_EQ(doc.GetScriptFiles().size(), 2u);
  EXPECT_EQ(doc.GetScriptFiles()[1].path, CString(u"b.js"));
  EXPECT_EQ(doc.GetScriptFiles()[1].modified, 2u);
  doc.ClearScriptFiles();
  EXPECT_TRUE(doc.GetScriptFiles().empty());
  EXPECT_EQ(AsJSMfcDoc(&doc), &doc);
  CZCorvelDoc page;
  EXPECT_EQ(AsJSMfcDoc(&page), nullptr);
}

}  // namespace
