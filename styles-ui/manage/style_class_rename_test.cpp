// Renaming and deleting a class: the token edits of class attributes in
// pages and page files, and the class dialogs on real windows over a page.
#include "styles-ui/manage/style_class_rename.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_history.h"
#include "styles-ui/manage/style_class_edits.h"
#include "styles-ui/sheet/testing/style_sheet_dialog_test.h"

namespace {

// Drives RenameClassToken with the old name "a". "xa" and "x-a" hold the letter inside a longer
// token, so they must report not found, while "A" matches although its case differs. An empty new
// name removes the token instead of replacing it.
TEST(StyleClassEditsTest, OnlyWholeTokensAreRenamedOrRemoved) {
  struct Case {
    const char16_t* value;
    const char16_t* newName;
    const char16_t* result;
    bool found;
  };
  // Removal also tidies the spacing: " x  a " becomes "x", without the outer blanks or the gap
  // before the lost token. "$1b" has to arrive letter for letter, so the new name must not be read
  // as a replacement pattern.
  const Case cases[] = {
      {u"a x", u"b", u"b x", true},  {u"xa", u"b", u"xa", false},      {u"a", u"b", u"b", true},
      {u"x-a", u"b", u"x-a", false}, {u"a x a", u"b", u"b x b", true}, {u"A", u"b", u"b", true},
      {u"a x", u"", u"x", true},     {u"a", u"", u"", true},           {u" x  a ", u"", u"x", true},
      {u"a", u"$1b", u"$1b", true},
  };
  for (const Case& c : cases) {
    CString out;
    EXPECT_EQ(RenameClassToken(CString(c.value), u"a", CString(c.newName), out), c.found) << pl::ToUtf8(c.value);
    // When nothing was found, out must still hold the input value, so a caller can use it without
    // looking at the return value.
    EXPECT_EQ(out, CString(c.found ? c.result : c.value)) << pl::ToUtf8(c.value);
  }
}

// Works on raw markup text rather than a parsed page, so RenameClassInMarkup has to find the
// attributes by itself.
TEST(StyleClassEditsTest, MarkupClassAttributesAreEditedInEveryQuotingForm) {
  struct Case {
    const char* before;
    const char16_t* newName;
    const char* after;
  };
  // The quotes, or their absence, and the case of CLASS stay as written. The words class=a inside
  // a title value and a tag inside a comment are not attributes and stay untouched. When the last
  // token goes, the attribute goes too, together with the blank before it: class="a" leaves a bare
  // <p>.
  const Case cases[] = {
      {"<p class=\"a x\">a</p>", u"b", "<p class=\"b x\">a</p>"},
      {"<p id='q' class='a'>t</p>", u"b", "<p id='q' class='b'>t</p>"},
      {"<p CLASS=a>t</p><p class=xa>", u"b", "<p CLASS=b>t</p><p class=xa>"},
      {"<p title=\"class=a\" class=\"x-a\">", u"b", "<p title=\"class=a\" class=\"x-a\">"},
      {"<p class=\"a\">t</p>", u"", "<p>t</p>"},
      {"<img src=\"a.gif\" class='a' />", u"", "<img src=\"a.gif\" />"},
      {"<!-- <p class=\"a\"> --><p class=\"a x\">", u"", "<!-- <p class=\"a\"> --><p class=\"x\">"},
  };
  for (const Case& c : cases) {
    CString text(pl::FromUtf8(c.before));
    RenameClassInMarkup(text, u"a", CString(c.newName));
    EXPECT_EQ(pl::ToUtf8(text.View()), c.after) << c.before;
  }
}

class StyleClassRenameTest : public StyleSheetDialogTest {
 protected:
  // Paragraphs 1 and 3 carry the token "a"; 2 and 4 carry the near misses "xa" and "x-a", which a
  // rename or delete must leave alone.
  void OpenClasses(const std::string& css) {
    OpenPage("<style type=\"text/css\">\n" + css + "\n</style>",
             "<p class=\"a x\">1</p><p class=\"xa\">2</p><p class=\"a\">3</p><p class=\"x-a\">4</p>");
  }
  // Runs the dialog the function opens; act gets it once it waits.
  void RunDialog(const std::function<void()>& open, const std::function<void(CWnd&)>& act) {
    bool acted = false;
    pl::SetDialogAutomation([&](HWND shown) {
      if (acted) return;
      // Set before act runs, because clicks inside act can bring up further windows and enter this
      // callback again.
      acted = true;
      CWnd* dialog = CWnd::FromHandle(shown);
      act(*dialog);
      // A dialog that act left open is cancelled here; otherwise the modal call inside open()
      // would not return.
      if (!pl::DialogEnded(shown)) Click(*dialog, IDCANCEL);
    });
    open();
    // The callback captures locals of this function by reference, so it must be taken out before
    // they go.
    pl::SetDialogAutomation(nullptr);
    EXPECT_TRUE(acted);
  }
  std::string Body() {
    std::string source = PageSource();
    const std::size_t open = source.find("<body>");
    // The 6 is the length of "<body>": the text starts at open + 6, and its length is the position
    // of "</body>" less that start.
    return source.substr(open + 6, source.find("</body>") - open - 6);
  }
};

TEST_F(StyleClassRenameTest, NoClassesOrOnlyLockedOnesAreToldAndNoDialogOpens) {
  // The only rule is for a tag, so the folder has no class to offer and both functions must give
  // up before opening a window.
  OpenPage("<style type=\"text/css\">p { color: red }</style>", "<p>t</p>");
  EXPECT_FALSE(RunRenameClass(nullptr, *root_, CString(), 1));
  EXPECT_FALSE(RunManageClass(nullptr, *root_, CString(), 0));
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0], pl::ToUtf8(LookupLocalizedString(u"rename class/no classes defined")));

  // The second half uses a page made from a template. Its STYLE block lies outside the editable
  // region, so class a exists but is locked, which calls for a different message.
  doc_ = std::make_unique<CorvelDoc>();
  const std::string path =
      scratch_.Write("site/instance.html",
                     "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" --><head><title>t</title>"
                     "<style type=\"text/css\">.a { color: red }</style></head><body>"
                     "<!-- InstanceBeginEditable name=\"main\" --><p class=\"a\">x</p><!-- InstanceEndEditable -->"
                     "</body><!-- InstanceEnd --></html>");
  ASSERT_TRUE(doc_->OnOpenDocument(CString(pl::FromUtf8(path)).GetString()));
  // The earlier root_ belonged to the document just replaced, so it has to be fetched again before
  // use.
  root_ = doc_->GetStyleLookupTable().GetStyleFolder(true);
  boxes_.clear();
  EXPECT_FALSE(RunRenameClass(nullptr, *root_, CString(), 1));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], pl::ToUtf8(LookupLocalizedString(u"rename class/no unlocked classes")));
}

TEST_F(StyleClassRenameTest, RenamingRenamesWholeTokensAndTheRuleAsOneStep) {
  OpenClasses(".a { color: red }");
  // Counted after the page is open, so the difference below comes from the rename alone.
  const int undos = doc_->GetHistory().UndoCount();
  // The class is passed with its dot and the new name is typed with one, yet the dialog shows "a"
  // and the page receives "b": both forms of a name are accepted.
  RunDialog([&] { RenameSelectedStyle(nullptr, *doc_, u".a", 1); },
            [&](CWnd& dialog) {
              EXPECT_EQ(dlgtest::TextOf(::GetDlgItem(dialog.m_hWnd, StyleClassDialog::kGivenClass)), u"a");
              TypeInto(dialog, StyleClassDialog::kNewName, u".b");
              Click(dialog, IDOK);
            });
  EXPECT_EQ(Body(), "<p class=\"b x\">1</p><p class=\"xa\">2</p><p class=\"b\">3</p><p class=\"x-a\">4</p>");
  const std::string source = PageSource();
  EXPECT_NE(source.find(".b { color: red }"), std::string::npos) << source;
  EXPECT_EQ(source.find(".a {"), std::string::npos) << source;
  // The two changed paragraphs and the rule share one undo step, so a single undo cannot leave the
  // page and its sheet disagreeing.
  EXPECT_EQ(doc_->GetHistory().UndoCount(), undos + 1);
  EXPECT_EQ(doc_->GetHistory().GetNewestStepDescriptor()->GetOpcode(), 248);
}

TEST_F(StyleClassRenameTest, BadNewNamesAreRefusedWithTheirMessages) {
  // The second rule exists only so that the name "c" is already taken for the last check.
  OpenClasses(".a { color: red }\n.c { color: blue }");
  struct Case {
    const char16_t* name;
    std::string message;
  };
  const Case cases[] = {
      {u"b c", pl::ToUtf8(LookupLocalizedString(u"css/noSpacesAllowed"))},
      {u"b!", pl::ToUtf8(LookupLocalizedString(u"css/noPunctuationAllowed"))},
      {u"2b", pl::ToUtf8(LookupNumberedString(11223))},
      {u"", pl::ToUtf8(LookupLocalizedString(u"rename class/enter new name"))},
  };
  const std::string before = PageSource();
  RunDialog([&] { RunRenameClass(nullptr, *root_, u"a", 1); },
            [&](CWnd& dialog) {
              for (const Case& c : cases) {
                // Emptied for each name, so the count of one shows that a bad name brings exactly
                // one message and not a chain of them.
                boxes_.clear();
                TypeInto(dialog, StyleClassDialog::kNewName, c.name);
                Click(dialog, IDOK);
                EXPECT_FALSE(pl::DialogEnded(dialog.m_hWnd)) << pl::ToUtf8(c.name);
                ASSERT_EQ(boxes_.size(), 1u) << pl::ToUtf8(c.name);
                EXPECT_EQ(boxes_[0], c.message);
              }
              boxes_.clear();
              TypeInto(dialog, StyleClassDialog::kNewName, u"c");
              Click(dialog, IDOK);
              EXPECT_FALSE(pl::DialogEnded(dialog.m_hWnd)) << "c is taken";
              EXPECT_EQ(boxes_.size(), 1u);
            });
  // RunDialog has cancelled the dialog by now; neither the refused names nor the cancel may have
  // touched the page.
  EXPECT_EQ(PageSource(), before);
}

TEST_F(StyleClassRenameTest, DeletingTakesTheRuleAndTheTokenAndEmptyAttributes) {
  OpenClasses(".a { color: red }\n.x { color: blue }");
  answer_ = IDYES;
  RunDialog([&] { ManageClass(nullptr, *doc_, u"a", 1); },
            [&](CWnd& dialog) {
              EXPECT_EQ(dlgtest::TextOf(::GetDlgItem(dialog.m_hWnd, IDOK)),
                        std::u16string(LookupLocalizedString(u"manage class/delete/button")));
              // The class dialog opens ready to delete, so the field for a new name stays hidden
              // and OK carries the delete text.
              EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, StyleClassDialog::kNewName)));
              Click(dialog, IDOK);
            });
  // Paragraph 1 keeps its other token, while paragraph 3 held nothing but "a" and loses the whole
  // attribute.
  EXPECT_EQ(Body(), "<p class=\"x\">1</p><p class=\"xa\">2</p><p>3</p><p class=\"x-a\">4</p>");
  const std::string source = PageSource();
  EXPECT_EQ(source.find(".a {"), std::string::npos) << source;
  EXPECT_NE(source.find(".x { color: blue }"), std::string::npos) << source;
}

// The rename has to reach three places: the linked sheet file, the other page files on disk and
// the page open in memory.
TEST_F(StyleClassRenameTest, ALinkedClassIsRenamedOverTheSitesPagesWhenAsked) {
  WriteSheet("css/site.css", ".a { color: red }\n");
  scratch_.Write("site/other.html", "<html><body><p class=\"a x\">o</p><p class='xa'>p</p></body></html>");
  // Covers a subfolder, the .htm ending and an unquoted value in one file.
  scratch_.Write("site/sub/deep.htm", "<p class=a>d</p>");
  OpenPage("<link rel=\"stylesheet\" href=\"css/site.css\">", "<p class=\"a\">t</p>");
  // Cleared so that the modified flag checked at the end can only come from the rename.
  doc_->SetModifiedFlag(FALSE);
  answer_ = IDYES;
  bool siteChanged = false;
  RunDialog([&] { siteChanged = RunRenameClass(nullptr, *root_, u"a", 1); },
            [&](CWnd& dialog) {
              TypeInto(dialog, StyleClassDialog::kNewName, u"b");
              Click(dialog, IDOK);
            });
  EXPECT_TRUE(siteChanged);
  EXPECT_EQ(Read(scratch_ / "site/css/site.css"), ".b { color: red }\n");
  EXPECT_EQ(Read(scratch_ / "site/other.html"), "<html><body><p class=\"b x\">o</p><p class='xa'>p</p></body></html>");
  EXPECT_EQ(Read(scratch_ / "site/sub/deep.htm"), "<p class=b>d</p>");
  EXPECT_NE(Body().find("class=\"b\""), std::string::npos) << Body();
  EXPECT_TRUE(doc_->IsModified()) << "the open page's change waits to be saved";
}

}  // namespace
