// A page made from a template, in the running program: its repeating
// region's entries are added, moved, taken away and pasted by the page's
// script natives, the region's tab buttons and the paste commands, each as
// one step that Undo takes back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include <string>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/selection/view_gesture_services.h"
#include "platform/win/system/message_box.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace template_repeat_entries_program_test {

class TemplateRepeatEntriesProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    pl::SetMessageBoxHook(nullptr);
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  std::string Evaluate(const CString& script) {
    SetJSCurrentDocument(page_);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page_, script, u"repeat-entries.js", CString(), 1, u"test", &result, 0,
                                   true, true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }

  std::string Source() {
    CString text;
    EXPECT_TRUE(page_->WriteSource(text));
    return pl::ToUtf8(text.View());
  }

  // The links of the region's entries, in order, as the page's source has them.
  std::string Entries() {
    const std::string source = Source();
    std::string links;
    const std::string begin = "<!-- InstanceBeginRepeatEntry -->", link = "\">";
    for (size_t at = source.find(begin); at != std::string::npos; at = source.find(begin, at + 1)) {
      const size_t name = source.find(link, source.find("relatedLink", at)) + link.size();
      links += (links.empty() ? "" : "|") + source.substr(name, source.find('<', name) - name);
    }
    return links;
  }

  void SelectIn(const char16_t* linkText) {
    Evaluate(CString(u"var d = tl.getDocumentDOM(); var a = d.getElementsByTagName('a');"
                     u"for (var i = 0; i < a.length; ++i) if (a[i].innerHTML == '") +
             linkText + u"') { var at = d.nodeToOffsets(a[i].childNodes[0]); d.setSelection(at[0], at[0] + 1); }");
  }

  void Undo() { RunMenuCommandIn(page_, u"TLMenu_Edit_Undo"); }

  static ::Run* FindTagged(::Run* top, int tag) {
    for (::Run* run = top ? top->FirstChildRaw() : nullptr; run; run = run->NextRaw()) {
      if (run->IsTagged() && run->tag == tag) return run;
      if (::Run* found = FindTagged(run, tag)) return found;
    }
    return nullptr;
  }

  CorvelDoc* page_ = nullptr;
};

TEST_F(TemplateRepeatEntriesProgramTest, EntriesAreAddedMovedDeletedAndPastedAndUndone) {
  page_ = OpenBakerySitePage("wholesale.html");
  ASSERT_NE(page_, nullptr) << messages_;
  const std::string original = "Price list|Our ingredients";
  ASSERT_EQ(Entries(), original);
  const std::string source = Source();
  static int shown = 0;
  shown = 0;
  pl::SetMessageBoxHook([](const pl::MessageBoxRequest&) {
    ++shown;
    return IDOK;
  });
  SelectIn(u"Price list");

  EXPECT_EQ(Evaluate(u"String(tl.getDocumentDOM().canMakeRepeatingEntry())"), "true");
  Evaluate(u"tl.getDocumentDOM().newRepeatingEntry()");
  EXPECT_EQ(Entries(), "Price list|Price list|Our ingredients") << "a copy after the selected entry";
  EXPECT_FALSE(page_->IsEditCheckSuspended()) << "locking is back on";
  EXPECT_EQ(page_->GetClipSuspendCount(), 0);
  // The new entry's region takes edits with locking on.
  Evaluate(
      u"var a = tl.getDocumentDOM().getElementsByTagName('a'), n = 0;"
      u"for (var i = 0; i < a.length; ++i) if (a[i].innerHTML == 'Price list' && ++n == 2) a[i].innerHTML = 'Rye';");
  EXPECT_EQ(Entries(), "Price list|Rye|Our ingredients");
  EXPECT_EQ(shown, 0) << "no refusal";
  Undo();
  Undo();
  EXPECT_EQ(Source(), source);

  SelectIn(u"Price list");
  EXPECT_EQ(Evaluate(u"String(tl.getDocumentDOM().canMoveRepeatEntry('up'))"), "false") << "the first entry";
  EXPECT_EQ(Evaluate(u"String(tl.getDocumentDOM().canMoveRepeatEntry('down'))"), "true");
  Evaluate(u"tl.getDocumentDOM().moveRepeatEntry('down')");
  EXPECT_EQ(Entries(), "Our ingredients|Price list");
  Undo();
  EXPECT_EQ(Source(), source);

  // The region's tab buttons: delete, then move up, on the entry holding the selection.
  ::Run* repeat = FindTagged(page_->GetBodyRun(), TAG_QVTINSTANCE_REPEAT);
  ASSERT_NE(repeat, nullptr);
  SelectIn(u"Our ingredients");
  ASSERT_TRUE(GestureRunRepeatEntryButton(GetActiveCorvelView(), 3, repeat));
  PumpUntilIdle();
  EXPECT_EQ(Entries(), "Our ingredients|Price list");
  Undo();
  EXPECT_EQ(Source(), source);
  SelectIn(u"Our ingredients");
  ASSERT_TRUE(GestureRunRepeatEntryButton(GetActiveCorvelView(), 1, repeat));
  PumpUntilIdle();
  EXPECT_EQ(Entries(), "Price list");
  SelectIn(u"Price list");
  ASSERT_TRUE(GestureRunRepeatEntryButton(GetActiveCorvelView(), 1, repeat));
  PumpUntilIdle();
  EXPECT_EQ(Entries(), "Price list") << "the last entry stays";
  Undo();
  EXPECT_EQ(Source(), source);

  // The Edit menu's paste takes a whole entry from the clipboard.
  SelectIn(u"Price list");
  const QString entry = QStringLiteral(
      "<!-- InstanceBeginRepeatEntry --><tr><td><!-- InstanceBeginEditable name=\"relatedLink\" -->"
      "<a href=\"news/index.html\">News</a><!-- InstanceEndEditable --></td></tr><!-- InstanceEndRepeatEntry -->");
  QApplication::clipboard()->setText(entry);
  EXPECT_EQ(Evaluate(u"String(tl.getDocumentDOM().canPasteRepeatEntry())"), "true");
  Evaluate(u"tl.clipPaste()");
  EXPECT_EQ(Entries(), "Price list|News|Our ingredients") << messages_;
  Undo();
  EXPECT_EQ(Source(), source);
  // The page's own paste of markup, too.
  SelectIn(u"Our ingredients");
  Evaluate(u"tl.getDocumentDOM().clipPasteHTML()");
  EXPECT_EQ(Entries(), "Price list|Our ingredients|News");
  Undo();
  EXPECT_EQ(Source(), source);
  // An entry copied whole, as a script selects it with locking off (the
  // page's own selection keeps to its editable regions), goes in again as
  // an entry through the Edit menu's paste.
  Evaluate(
      u"var d = tl.getDocumentDOM(), a = d.getElementsByTagName('a'), e = null;"
      u"for (var i = 0; i < a.length; ++i) if (a[i].innerHTML == 'Our ingredients') e = a[i];"
      u"while (e.tagName != 'QVTINSTANCE:REPEATENTRY' && e.tagName != '!-- INSTANCEBEGINREPEATENTRY') e = e.parentNode;"
      u"d.disableLocking(); try { d.setSelectedNode(e); d.clipCopy(); } finally { d.enableLocking(); }");
  EXPECT_EQ(Source(), source) << "copying leaves the page alone";
  const std::string copied = Evaluate(u"tl.getClipboardText()");
  EXPECT_EQ(copied.rfind("<!-- InstanceBeginRepeatEntry -->", 0), 0U) << copied;
  SelectIn(u"Price list");
  EXPECT_EQ(Evaluate(u"String(tl.getDocumentDOM().canPasteRepeatEntry())"), "true") << copied;
  RunMenuCommandIn(page_, u"TLMenu_Edit_Paste");
  PumpUntilIdle();
  EXPECT_EQ(Entries(), "Price list|Our ingredients|Our ingredients") << messages_;
  Undo();
  EXPECT_EQ(Source(), source);
  QApplication::clipboard()->setText(QStringLiteral("plain words"));
  EXPECT_EQ(Evaluate(u"String(tl.getDocumentDOM().canPasteRepeatEntry())"), "false");
  page_->SetModifiedFlag(FALSE);
}

}  // namespace template_repeat_entries_program_test
