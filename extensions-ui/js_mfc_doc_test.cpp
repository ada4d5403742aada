/*
 * Checks what a UI document reports after reading an HTML file: its title, load handler, form flag
 * and name, the error kept from a failed open, and whether it notices that its files changed.
 * Tests that need a file write it into the fixture's scratch folder, open it through JSMfcDoc and
 * compare the getters. To show when a file is read again, they rewrite it under the same path and
 * then move its time. Script hooks are shared by the whole program, so the test that sets them
 * also puts the defaults back.
 */
#include "extensions-ui/js_mfc_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/doc_script_hooks.h"
#include "engine/model/names/tag_ids.h"
#include "foundation/config/config_file_ops.h"
#include "platform/base/strings/testing/wide_text.h"

namespace {

using text_testing::Utf8;

// Searches depth first and stops at the first script element. The root's own tag is not tested,
// only the runs below it, and the recursion finds a script nested inside a paragraph as well as
// one directly in the head.
bool HoldsScript(Run* root) {
  for (Run* child = root->FirstChildRaw(); child; child = child->NextRaw()) {
    if ((child->IsTagged() && child->tag == TAG_SCRIPT) || HoldsScript(child)) return true;
  }
  return false;
}

class JSMfcDocTest : public ::testing::Test {
 protected:
  // Moves the file's time by whole seconds: the times compared are seconds.
  void Touch(const CString& path, int seconds) {
    const std::filesystem::path file(pl::ToUtf8(path.View()));
    // The shift is relative to the file's present time, so the file must already exist: this form
    // of last_write_time throws when it cannot read one.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(seconds));
  }

  DocumentTestServices services_;
  ScratchFolder scratch_{"js_mfc_doc"};
};

TEST_F(JSMfcDocTest, SummaryOfTheFile) {
  // At 140 characters this is longer than a title may be. The row with a null title stands for
  // this case and expects only the first 127 characters back.
  const std::string longTitle(140, 'x');
  struct Case {
    const char* file;
    std::string markup;
    const char* title;
    const char* onLoad;
    bool form;
    const char* name;
  } cases[] = {
      {"Insert Table.htm",
       "<html><head><title>Insert <b>a</b> table</title></head><body onLoad=\"init()\">"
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
    // The name is lower-cased and loses only its last extension, so Foo.Bar.HTML gives foo.bar.
    // The title that the same file lacks is cut at the first dot instead and keeps its case,
    // giving Foo.
    EXPECT_EQ(Utf8(doc.GetName()), c.name);
    EXPECT_EQ(doc.GetFileName(), scratch_.Path(c.file));
    EXPECT_TRUE(doc.IsConfigurationDocument());
    EXPECT_EQ(doc.IsScriptUIDocument(), 1);
    EXPECT_TRUE(doc.GetOpenErrorText().IsEmpty());
  }
  // A page document is no script-defined dialog or panel.
  CZCorvelDoc page;
  EXPECT_EQ(page.IsScriptUIDocument(), 0);
}

TEST_F(JSMfcDocTest, UserInterfaceFileIsReadOnce) {
  const CString path = scratch_.Write("Dialog.htm", "<html><head><title>First</title></head><body></body></html>");
  JSMfcDoc doc;
  ASSERT_TRUE(doc.Open(path));
  // The second version differs in both title and form, so a repeated read by OpenUIDocument would
  // show up in either of the checks that follow.
  scratch_.Write("Dialog.htm", "<html><head><title>Second</title></head><body><form></form></body></html>");
  EXPECT_TRUE(doc.OpenUIDocument());
  EXPECT_EQ(Utf8(doc.GetTitleText()), "First");
  EXPECT_FALSE(doc.HasUIFile());
  // Opening again reads the file anew once its time moved.
  Touch(path, 5);
  ASSERT_TRUE(doc.Open(path));
  EXPECT_EQ(Utf8(doc.GetTitleText()), "Second");
  EXPECT_TRUE(doc.HasUIFile());
}

TEST_F(JSMfcDocTest, FailedOpenKeepsItsReasonAndIsNotRetried) {
  const CString path = scratch_.Path("Missing.htm");
  JSMfcDoc doc;
  EXPECT_FALSE(doc.Open(path));
  const std::string reason = Utf8(doc.GetOpenErrorText());
  // Only the path is looked for, which leaves the rest of the message free to change.
  EXPECT_NE(reason.find(Utf8(path)), std::string::npos) << reason;
  // From here on the file could be read. OpenUIDocument must still fail with the old reason, and
  // only the explicit Open further down clears it.
  scratch_.Write("Missing.htm", "<html><body></body></html>");
  EXPECT_FALSE(doc.OpenUIDocument()) << "a file that failed is not read again until it is opened anew";
  EXPECT_EQ(Utf8(doc.GetOpenErrorText()), reason);
  EXPECT_TRUE(doc.Open(path));
  EXPECT_TRUE(doc.GetOpenErrorText().IsEmpty());
}

TEST_F(JSMfcDocTest, ScriptFailureFailsTheOpenWithTheScriptsErrorText) {
  // The script layer reports while the file is being read.
  struct Hooks {
    // The markup itself is good, so the failure can come only from this hook. It notes the result
    // on the document being read, and Open then has to return false with exactly that text.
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
  // Default hooks go back in place, otherwise documents opened by later tests would still run the
  // failing one.
  SetDocumentScriptHooks(DocumentScriptHooks{});
}

TEST_F(JSMfcDocTest, OpenLeavesAnExtensionDocumentWithoutScriptElements) {
  // One script sits in the head and the other inside a paragraph of the body, so stripping has to
  // reach nested elements too.
  const CString path = scratch_.Write("Panel.htm",
                                      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
                                      "<html><head><script>function f() {}</script></head>"
                                      "<body><p>x<script src=\"a.js\"></script></p></body></html>");
  JSMfcDoc stripped;
  ASSERT_TRUE(stripped.Open(path));
  EXPECT_FALSE(HoldsScript(stripped.GetRootRun()));
  EXPECT_EQ(stripped.GetDocTypeInfo().kind, DOCTYPE_LAYOUT_ENGINE);
  // The file begins with a doctype, yet no run is kept for it.
  EXPECT_EQ(stripped.GetDocTypeInfo().doctypeRun, nullptr);

  JSMfcDoc kept;
  // The choice is made before Open, because the scripts are dropped while the document is being
  // opened.
  kept.SetStripScripts(false);
  ASSERT_TRUE(kept.Open(path));
  // The first document has already opened this file, so Open can answer from the cached record
  // without building the markup. OpenUIDocument makes sure there is a tree for the next check to
  // walk.
  ASSERT_TRUE(kept.OpenUIDocument()) << "the unchanged file opened from its record";
  EXPECT_TRUE(HoldsScript(kept.GetRootRun()));
}

TEST_F(JSMfcDocTest, ReloadsOnlyWhenItsFilesChangedOrItWasModified) {
  const CString path = scratch_.Write("Command.htm", "<html><head><title>Old</title></head><body></body></html>");
  const CString script = scratch_.Write("helper.js", "function helper() {}");
  JSMfcDoc doc;
  EXPECT_FALSE(doc.ReloadIfChanged()) << "nothing to reload before an open";
  ASSERT_TRUE(doc.Open(path));
  ULONGLONG scriptTime = 0;
  // The script is registered with its real file time, so the two checks below find nothing
  // changed.
  ASSERT_TRUE(GetFileTimeValues(script, nullptr, nullptr, &scriptTime));
  doc.AddScriptFile(script, scriptTime);
  EXPECT_FALSE(doc.HaveFilesChanged());
  EXPECT_FALSE(doc.ReloadIfChanged());

  scratch_.Write("Command.htm", "<html><head><title>New</title></head><body></body></html>");
  // The rewrite can fall within the same second as the first write. Moving the time by five
  // seconds makes the change visible whatever the clock did.
  Touch(path, 5);
  EXPECT_TRUE(doc.ReloadIfChanged());
  EXPECT_EQ(Utf8(doc.GetTitleText()), "New");
  EXPECT_TRUE(doc.GetScriptFiles().empty()) << "the scripts' files are listed again as they compile";
  EXPECT_FALSE(doc.ReloadIfChanged());

  // The reload emptied the list of script files, so the helper must be registered again before a
  // change to it can count.
  doc.AddScriptFile(script, scriptTime);
  Touch(script, 5);
  EXPECT_TRUE(doc.HaveFilesChanged());
  EXPECT_TRUE(doc.ReloadIfChanged());

  // This file is never written, so there is no file time to set against the registered 1.
  doc.AddScriptFile(scratch_.Path("gone.js"), 1);
  EXPECT_TRUE(doc.HaveFilesChanged()) << "a file that went counts as changed";
  EXPECT_TRUE(doc.ReloadIfChanged());

  // No file has changed since the last reload, which leaves the modified flag as the only cause.
  // The reload must also clear it.
  doc.SetModifiedFlag(TRUE);
  EXPECT_TRUE(doc.ReloadIfChanged()) << "a modified document is read again";
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(JSMfcDocTest, EmptyDocumentHasNoFileToRead) {
  JSMfcDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  // With no path there is nothing to read, and that counts as success rather than as a failed
  // open.
  EXPECT_TRUE(doc.OpenUIDocument());
  EXPECT_TRUE(doc.GetOpenErrorText().IsEmpty());
  EXPECT_FALSE(doc.ReloadIfChanged()) << "no file behind it";
}

TEST_F(JSMfcDocTest, KeepsTheScriptFilesItsScriptsCameFrom) {
  JSMfcDoc doc;
  // Neither file exists. Adding one just records its path and time, and the entries keep the order
  // in which they were added.
  doc.AddScriptFile(u"a.js", 1);
  doc.AddScriptFile(u"b.js", 2);
  ASSERT_EQ(doc.GetScriptFiles().size(), 2u);
  EXPECT_EQ(doc.GetScriptFiles()[1].path, CString(u"b.js"));
  EXPECT_EQ(doc.GetScriptFiles()[1].modified, 2u);
  doc.ClearScriptFiles();
  EXPECT_TRUE(doc.GetScriptFiles().empty());
  // The conversion doubles as a type test: a UI document comes back as itself, a plain page as
  // null.
  EXPECT_EQ(AsJSMfcDoc(&doc), &doc);
  CZCorvelDoc page;
  EXPECT_EQ(AsJSMfcDoc(&page), nullptr);
}

}  // namespace
