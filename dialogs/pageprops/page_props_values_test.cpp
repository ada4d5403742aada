// The page properties record on real pages: what it reads from the BODY
// tag and the page's sheets, and what its write-back changes (only what
// differs, as one undoable step).
#include "dialogs/pageprops/page_props_values.h"

#include <gtest/gtest.h>

#include <string>

#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/history/edit_descriptor.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

// Each test reads the same document into two records, edits current_ and hands original_ to Apply,
// so the only differences written are the ones the test made itself.
class PagePropsValuesTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"PageProps", {"page_dialogs.xml"});
  }
  // The automation and message box hooks are dropped here because some tests install lambdas that
  // hold references to their own local counters, which are gone once the test body returns.
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    pl::SetMessageBoxHook(nullptr);
    ProgramDialogTest::TearDown();
  }

  // Every call builds a new document and destroys the one before it, so doc_ changes and the
  // records have to be read again before they are applied. The assertion only ends this helper,
  // not the test that called it.
  void OpenBytes(const std::string& bytes) {
    holder_ = std::make_unique<CorvelDoc>();
    doc_ = holder_.get();
    ASSERT_TRUE(doc_->OnOpenDocument(pages_.Write("page.html", bytes)));
  }
  void Open(const std::string& head, const std::string& bodyTag = "<body>") {
    OpenBytes("<html><head><title>Old title</title>" + head + "</head>" + bodyTag + "<p>x</p></body></html>");
  }
  // Both records start from fresh objects and are read separately from the document, so nothing
  // from an earlier page in the same test stays in them and they begin equal.
  void Read(int mode) {
    current_ = PagePropsValues();
    current_.ReadFromDocument(doc_, mode, nullptr);
    original_ = PagePropsValues();
    original_.ReadFromDocument(doc_, mode, nullptr);
  }
  std::string Source() {
    CString text;
    EXPECT_TRUE(doc_->WriteSource(text));
    return pl::ToUtf8(text.View());
  }
  // The page's STYLE text, blanks squeezed out.
  std::string Sheet() {
    const std::string source = Source();
    const size_t start = source.find("<style");
    // A page without a STYLE tag gives an empty string, so a test can tell "no sheet" apart from a
    // failure to find the text.
    if (start == std::string::npos) return std::string();
    // The content starts after the tag's own closing bracket, which skips attributes such as
    // type="text/css". Only the first STYLE element is looked at.
    const size_t open = source.find('>', start) + 1;
    std::string text = source.substr(open, source.find("</style>") - open);
    std::string squeezed;
    // Blanks go everywhere, inside values and selectors too: "body, td { margin: 0 }" compares as
    // "body,td{margin:0}". Expected strings must be written without any blanks.
    for (char c : text)
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') squeezed += c;
    return squeezed;
  }
  // Answers the tag from "<body" through its first closing bracket. The page must have a BODY tag,
  // because substr throws when the start was not found.
  std::string Body() {
    const std::string source = Source();
    const size_t start = source.find("<body");
    return source.substr(start, source.find('>', start) - start + 1);
  }
  // Takes back one step. Tests compare the source afterwards to prove that everything one Apply
  // wrote was recorded together.
  void Undo() {
    RunRange selection;
    doc_->GetSelection(&selection);
    ASSERT_EQ(doc_->Undo(selection, 1), S_OK);
  }
  // Answers the next dialog with the button.
  static void AnswerDialogsWith(int button) {
    // The click is posted rather than sent, so this callback returns before the dialog handles the
    // button.
    pl::SetDialogAutomation(
        [button](HWND dialog) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); });
  }

  // Members are destroyed in reverse order, so the document goes before the scratch folder its
  // page lies in and before the services.
  DocumentTestServices services_;
  ScratchFolder pages_{"page_props_values"};
  std::unique_ptr<CorvelDoc> holder_;
  CorvelDoc* doc_ = nullptr;
  PagePropsValues current_;
  PagePropsValues original_;
};

// Arial on body and Verdana on td leave no single family to show, so the record reads an empty
// family with the mixed flag set. That flag is what separates "leave as it is" from the default
// font, which is an empty family too.
TEST_F(PagePropsValuesTest, FamiliesThatDisagreeReadMixedAndAreOnlyWrittenWhenChosen) {
  Open(
      "<style type=\"text/css\">body { font-family: Arial; font-style: normal; }\n"
      "td { font-family: Verdana; }</style>");
  Read(kPagePropsCSS);
  EXPECT_TRUE(current_.bodyFont.family.IsEmpty());
  EXPECT_TRUE(current_.bodyFont.familyMixed);
  EXPECT_FALSE(current_.bodyFont.italic) << "normal is not italic";

  const std::string before = Sheet();
  // The title is set to the value it already has, so this Apply finds no difference and the sheet
  // must come back unchanged.
  current_.title = u"Old title";
  ASSERT_EQ(current_.Apply(original_), 1);
  EXPECT_EQ(Sheet(), before) << "the family left alone is not written";

  // The default entry: an empty family that is no longer mixed.
  current_.bodyFont.familyMixed = false;
  // Now familyMixed differs from original_ while the family is empty in both. That alone counts as
  // choosing the default font and takes font-family out of both rules, while the body rule stays
  // for its font-style.
  ASSERT_EQ(current_.Apply(original_), 1);
  EXPECT_EQ(Sheet().find("font-family"), std::string::npos) << Sheet();
  EXPECT_NE(Sheet().find("body{font-style:normal;}"), std::string::npos) << Sheet();
}

// The style is worked out from the link, visited, active and hover rules taken together. A
// combination that fits none of the named styles reads as unchanged.
TEST_F(PagePropsValuesTest, TheUnderlineStyleFollowsTheFourLinkStates) {
  struct Case {
    const char* rules;
    int style;
  };
  // In the second row the three plain states lose their underline and hover has no rule, which
  // reads the same as the third row, where hover asks for the underline outright. In the last row
  // visited alone differs from link and active, so no single style describes the page.
  const Case cases[] = {
      {"", kUnderlineAlways},
      {"a:link,a:visited,a:active{text-decoration:none}", kUnderlineOnHover},
      {"a:link{text-decoration:none} a:visited{text-decoration:none} a:active{text-decoration:none} "
       "a:hover{text-decoration:underline}",
       kUnderlineOnHover},
      {"a:hover{text-decoration:none}", kUnderlineNotOnHover},
      {"a:link{text-decoration:none} a:visited{text-decoration:none} a:hover{text-decoration:none} "
       "a:active{text-decoration:none}",
       kUnderlineNever},
      {"a:visited{text-decoration:none}", kUnderlineUnchanged},
  };
  for (const Case& c : cases) {
    Open(std::string("<style type=\"text/css\">") + c.rules + "</style>");
    Read(kPagePropsCSS);
    EXPECT_EQ(current_.underlineStyle, c.style) << c.rules;
  }
}

// Going from "on hover" to "always" takes out every text-decoration. The a:link rule survives
// because it still holds a color; the other three become empty and are removed.
TEST_F(PagePropsValuesTest, AlwaysUnderlinedRemovesTheDecorationsAndUnchangedWritesNone) {
  const std::string rules =
      "<style type=\"text/css\">a:link { text-decoration: none; color: #FF0000; }\n"
      "a:visited { text-decoration: none; }\na:hover { text-decoration: underline; }\n"
      "a:active { text-decoration: none; }</style>";
  Open(rules);
  Read(kPagePropsCSS);
  ASSERT_EQ(current_.underlineStyle, kUnderlineOnHover);
  current_.underlineStyle = kUnderlineAlways;
  ASSERT_EQ(current_.Apply(original_), 1);
  EXPECT_EQ(Sheet(), "a:link{color:#FF0000;}") << "rules left empty go";

  // With the unchanged style, another edit must leave the lone a:visited decoration alone. The new
  // body rule goes after the existing one, and its last declaration has no semicolon, which the
  // expected text reflects.
  Open("<style type=\"text/css\">a:visited { text-decoration: none; }</style>");
  Read(kPagePropsCSS);
  ASSERT_EQ(current_.underlineStyle, kUnderlineUnchanged);
  current_.backgroundColor = u"#00FF00";
  ASSERT_EQ(current_.Apply(original_), 1);
  EXPECT_EQ(Sheet(), "a:visited{text-decoration:none;}body{background-color:#00FF00}");
}

// Three applies run on the same pair of records: one edit to an existing rule, one that swaps the
// background image for a color, and one with nothing left to write.
TEST_F(PagePropsValuesTest, OnlyWhatChangedIsWrittenAndASecondApplyWritesNothing) {
  Open(
      "<style type=\"text/css\">body { background-image: url(\"images/back%20one.png\"); }\n"
      "h3 { font-size: 14px; }</style>",
      "<body bgcolor=\"#FFFFFF\" text=\"#000000\">");
  Read(kPagePropsCSS);
  // The record holds the unescaped path, so %20 in the sheet reads as a space. The sheet text
  // checked below still has the escaped form.
  EXPECT_EQ(current_.backgroundImage, CString(u"images/back one.png"));
  // The headings array counts from zero, so index 2 is h3.
  EXPECT_EQ(current_.headings[2].size, CString(u"14px"));
  current_.headings[2].color = u"#0000FF";
  ASSERT_EQ(current_.Apply(original_), 1);
  EXPECT_EQ(Sheet(), "body{background-image:url(\"images/back%20one.png\");}h3{font-size:14px;color:#0000FF;}");
  EXPECT_EQ(Body(), "<body bgcolor=\"#FFFFFF\" text=\"#000000\">") << "nothing else moved";

  // Clearing the image removes its declaration and the color takes its place in the same rule. The
  // bgcolor attribute goes with it, but text stays, since the text color was not edited.
  current_.backgroundImage.Empty();
  current_.backgroundColor = u"#EEEEEE";
  ASSERT_EQ(current_.Apply(original_), 1);
  EXPECT_EQ(Sheet(), "body{background-color:#EEEEEE;}h3{font-size:14px;color:#0000FF;}")
      << "the body rule keeps its place";
  EXPECT_EQ(Body(), "<body text=\"#000000\">") << "the attribute the rule replaces goes";

  // No field was edited since the last Apply, which also brought original_ up to date, so the
  // source must stay identical to the character.
  const std::string written = Source();
  ASSERT_EQ(current_.Apply(original_), 1);
  EXPECT_EQ(Source(), written);
}

// With a title edit alone no STYLE element may appear in a page that had none, and the file's
// design note czTitleModified is set to 1.
TEST_F(PagePropsValuesTest, ATitleChangeAloneWritesNoSheetAndLeavesTheDesignNote) {
  BindBuiltInNotesLibrary();
  Open("");
  Read(kPagePropsCSS);
  EXPECT_EQ(current_.title, CString(u"Old title"));
  current_.title = u"New title";
  ASSERT_EQ(current_.Apply(original_), 1);
  EXPECT_EQ(Source().find("<style"), std::string::npos);
  EXPECT_NE(Source().find("<title>New title</title>"), std::string::npos);
  CString address, note;
  NormalizeSiteURL(doc_->GetDocumentURL(), address);
  ASSERT_TRUE(GetFileDesignNote(address, u"czTitleModified", note));
  EXPECT_EQ(note, CString(u"1"));
  // Apply carries the written values over into original_, which is why applying the same record
  // again finds no difference.
  EXPECT_EQ(original_.title, CString(u"New title"));
}

// The edits touch the title, an existing rule, new rules and the BODY tag, yet they must form a
// single step on the undo stack.
TEST_F(PagePropsValuesTest, TheWriteBackIsOneUndoStep) {
  Open("<style type=\"text/css\">body { margin-left: 4px; }</style>", "<body leftmargin=\"4\" link=\"#FF0000\">");
  const std::string before = Source();
  Read(kPagePropsCSS);
  current_.title = u"Another";
  current_.leftMargin = u"10px";
  current_.linkFont.color = u"#00FF00";
  current_.bodyFont.bold = true;
  ASSERT_EQ(current_.Apply(original_), 1);
  ASSERT_NE(doc_->GetUndoDescriptor(), nullptr);
  EXPECT_EQ(doc_->GetUndoDescriptor()->GetOpcode(), kPagePropsEditOpcode);
  // Both attributes disappear because sheet rules now give the same properties: margin-left
  // replaces leftmargin and the a:link color replaces link.
  EXPECT_EQ(Body(), "<body>");
  // Bold is written for body, td and th together in a rule of its own, while the margin is changed
  // inside the existing body rule.
  EXPECT_EQ(Sheet(), "body{margin-left:10px;}body,td,th{font-weight:bold}a:link{color:#00FF00}");
  Undo();
  EXPECT_EQ(Source(), before);
}

// In attribute mode the edits land on the BODY tag. The new image path is escaped, marginwidth is
// changed in place, the emptied link color removes its attribute, vlink is added, and the unedited
// marginheight stays.
TEST_F(PagePropsValuesTest, AttributeModeWritesTheBodyTagAndItsFrameMargins) {
  Open("", "<body background=\"old.png\" marginwidth=\"2\" marginheight=\"3\" link=\"blue\">");
  Read(kPagePropsAttributes);
  EXPECT_EQ(current_.marginWidth, CString(u"2"));
  EXPECT_EQ(current_.linkColor, CString(u"blue"));
  current_.marginWidth = u"8";
  current_.backgroundImage = u"new image.png";
  current_.linkColor.Empty();
  current_.visitedColor = u"#123456";
  ASSERT_EQ(current_.Apply(original_), 1);
  EXPECT_EQ(Body(), "<body background=\"new%20image.png\" marginwidth=\"8\" marginheight=\"3\" vlink=\"#123456\">");

  // A top margin in this mode is written as an inline margin-top style, and marginheight goes at
  // the same time while marginwidth stays. One Undo takes back just this second Apply.
  current_.topMargin = u"5";
  ASSERT_EQ(current_.Apply(original_), 1);
  EXPECT_EQ(Body(),
            "<body background=\"new%20image.png\" marginwidth=\"8\" style=\"margin-top: 5\" vlink=\"#123456\">");
  Undo();
  EXPECT_EQ(Body(), "<body background=\"new%20image.png\" marginwidth=\"8\" marginheight=\"3\" vlink=\"#123456\">");
}

// Moving a page from code page 932 to 1252 raises one dialog. Cancel makes Apply answer 0, but the
// background color set in the same edit is still written.
TEST_F(PagePropsValuesTest, LeavingAnEastAsianEncodingAsksAndCancelKeepsItButWritesTheRest) {
  OpenBytes(
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">"
      "<title>t</title></head><body><p>x</p></body></html>");
  Read(kPagePropsCSS);
  ASSERT_EQ(current_.codePage, 932);
  int asked = 0;
  pl::SetDialogAutomation([&asked](HWND dialog) {
    ++asked;
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  current_.codePage = 1252;
  current_.backgroundColor = u"#ABCDEF";
  EXPECT_EQ(current_.Apply(original_), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(doc_->GetEncoding(), 932);
  // The refused code page is put back in the record too, so the second attempt below has to choose
  // an encoding anew.
  EXPECT_EQ(current_.codePage, 932);
  EXPECT_NE(Sheet().find("background-color:#ABCDEF"), std::string::npos);

  AnswerDialogsWith(IDOK);
  // With OK the conversion to 65001 goes through, and the charset in the page's META tag follows
  // it.
  current_.codePage = 65001;
  EXPECT_EQ(current_.Apply(original_), 1);
  EXPECT_EQ(doc_->GetEncoding(), 65001);
  EXPECT_NE(Source().find("charset=utf-8"), std::string::npos) << Source();
}

// Applying the new title makes the document modified while the file on disk keeps "Old title", so
// the title in the source shows whether the page was kept or read again.
TEST_F(PagePropsValuesTest, ReloadingInAnotherEncodingAsksBeforeUnsavedChangesGo) {
  Open("");
  Read(kPagePropsCSS);
  current_.title = u"Unsaved";
  ASSERT_EQ(current_.Apply(original_), 1);
  ASSERT_TRUE(doc_->IsModified());
  int asked = 0;
  // The hook stands in for the message box and counts the questions. Its answer decides whether
  // the unsaved title is given up.
  pl::SetMessageBoxHook([&asked](const pl::MessageBoxRequest&) {
    ++asked;
    return IDCANCEL;
  });
  current_.codePage = 65001;
  EXPECT_EQ(current_.ReloadInEncoding(), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_NE(Source().find("<title>Unsaved</title>"), std::string::npos) << "Cancel keeps the page";

  pl::SetMessageBoxHook([&asked](const pl::MessageBoxRequest&) {
    ++asked;
    return IDOK;
  });
  // The code page is not set again, because the record still holds 65001 after the cancelled
  // reload. The question is asked a second time, as the document is still modified.
  EXPECT_EQ(current_.ReloadInEncoding(), 1);
  EXPECT_EQ(asked, 2);
  EXPECT_NE(Source().find("<title>Old title</title>"), std::string::npos) << "read again from the file";
  EXPECT_EQ(doc_->GetEncoding(), 65001);
}

}  // namespace
