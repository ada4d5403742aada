// The style definition sheet on real dialogs over a real page: what its
// pages load from a rule, what OK and Apply write back, the shorthand
// choices of each page, and the refusals.
#include "styles-ui/sheet/style_prop_sheet.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/css/rules/style_rule.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "styles-ui/sheet/style_prop_pages.h"
#include "styles-ui/sheet/style_sheet_editing.h"
#include "styles-ui/sheet/testing/style_sheet_dialog_test.h"

namespace {

// The values index StylePropSheet::Page(), so they must follow the order in which CreatePages
// builds the pages. The eighth page, extensions at index 7, has no name here.
enum SheetPage { kTypePage = 0, kBackgroundPage, kBlockPage, kBoxPage, kBorderPage, kListPage, kPositioningPage };

class StylePropSheetTest : public StyleSheetDialogTest {
 protected:
  void OpenStyle(const std::string& css, const std::string& body = "<p class=\"a\">x</p>") {
    OpenPage("<style type=\"text/css\">\n" + css + "\n</style>", body);
  }
  // The sheet on the rule of the page's STYLE block; act edits it and ends it.
  void RunSheet(const char16_t* selector, const std::function<void(StylePropSheet&)>& act) {
    // A failed ASSERT leaves only this helper, not the test that called it: the sheet never opens
    // and changed_ keeps its earlier value.
    StyleFolder* holder = nullptr;
    Rule* rule = nullptr;
    ASSERT_TRUE(root_->FindRuleForSelector(selector, &holder, nullptr, &rule));
    // Without an owner the sheet neither moves itself beside one nor reports changes to it.
    StylePropSheet sheet(nullptr, nullptr, *rule, *holder);
    RunModal<StylePropSheet>(sheet, act);
    // Copied out because the sheet is gone when this helper returns, while the tests check the
    // flag afterwards.
    changed_ = sheet.IsChanged();
  }
  static CWnd& Show(StylePropSheet& sheet, int page) {
    // The page must be selected and its messages handled before a test looks up controls in its
    // window.
    sheet.Sheet().SelectPage(page);
    PumpUntilIdle();
    return *sheet.Page(page);
  }
  // Preferences choose the written form when the pages save, so a test sets them before it ends
  // its sheet with OK.
  static void Pref(const char16_t* key, bool on) {
    pl::AppProfile().WriteProfileBool(kStyleSheetPrefsSection, key, on);
  }
  // The STYLE block's text without line breaks.
  std::string Style() {
    std::string source = PageSource();
    const std::size_t open = source.find("<style type=\"text/css\">");
    const std::size_t close = source.find("</style>");
    // 23 is the length of the opening tag searched for above, so the text starts right after its
    // ">".
    std::string css = source.substr(open + 23, close - open - 23);
    // Rules on separate lines end up joined without a gap, as in ".a { color: red }.b { color:
    // blue }", and expected texts have to be written that way.
    std::erase_if(css, [](char c) { return c == '\r' || c == '\n'; });
    return css;
  }

  bool changed_ = false;
};

// Two values stand for top and bottom, then right and left, so 1px 2px loads as 1, 2, 1, 2. The
// sides differ, which leaves the same-for-all box unchecked and the right field enabled. OK
// without an edit must leave the page source identical, not just equal in meaning.
TEST_F(StylePropSheetTest, AShorthandLoadsPerSideAndOkUnchangedLeavesTheRule) {
  OpenStyle(".a { margin: 1px 2px }");
  const std::string before = PageSource();
  RunSheet(u".a", [](StylePropSheet& sheet) {
    CWnd& box = Show(sheet, kBoxPage);
    EXPECT_EQ(TextOf(box, 10405), u"1");
    EXPECT_EQ(TextOf(box, 10406), u"pixels");
    EXPECT_EQ(TextOf(box, 10403), u"2");
    EXPECT_EQ(TextOf(box, 10399), u"1");
    EXPECT_EQ(TextOf(box, 10401), u"2");
    EXPECT_EQ(::IsDlgButtonChecked(box.m_hWnd, StylePropPageBox::kMarginsSame), BST_UNCHECKED);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(box.m_hWnd, 10403)));
    Click(sheet, IDOK);
  });
  EXPECT_FALSE(changed_);
  EXPECT_EQ(PageSource(), before);
}

// Three outcomes in one save: the emptied size removes font-size, a unit chosen beside the empty
// width writes nothing, and the keyword auto is written without a unit. The colour, which was not
// edited, has to survive.
TEST_F(StylePropSheetTest, AClearedValueGoesAndAUnitAloneIsNotWritten) {
  OpenStyle(".a { font-size: 12px; color: red }");
  RunSheet(u".a", [](StylePropSheet& sheet) {
    CWnd& type = Show(sheet, kTypePage);
    EXPECT_EQ(TextOf(type, StylePropPageType::kSize), u"12");
    TypeInto(type, StylePropPageType::kSize, u"");
    CWnd& box = Show(sheet, kBoxPage);
    ChooseEntry(box, 10416, u"ems");
    TypeInto(box, 10397, u"auto");
    Click(sheet, IDOK);
  });
  EXPECT_TRUE(changed_);
  const std::string css = Style();
  EXPECT_EQ(css.find("font-size"), std::string::npos) << css;
  EXPECT_NE(css.find("color: red"), std::string::npos) << css;
  EXPECT_NE(css.find("height: auto"), std::string::npos) << css;
  // The search is for the bare word, so a width in whatever form would fail it.
  EXPECT_EQ(css.find("width"), std::string::npos) << css;
}

TEST_F(StylePropSheetTest, PreservingShorthandKeepsTheWrittenFormWhateverThePreferenceSays) {
  OpenStyle(".a { background: red }\n.b { background-color: red }");
  Pref(kUseBackgroundShorthand, true);
  RunSheet(u".b", [](StylePropSheet& sheet) {
    TypeInto(Show(sheet, kBackgroundPage), StylePropPageBackground::kColor, u"blue");
    Click(sheet, IDOK);
  });
  Pref(kUseBackgroundShorthand, false);
  RunSheet(u".a", [](StylePropSheet& sheet) {
    TypeInto(Show(sheet, kBackgroundPage), StylePropPageBackground::kColor, u"green");
    Click(sheet, IDOK);
  });
  const std::string css = Style();
  EXPECT_NE(css.find(".a { background: green }"), std::string::npos) << css;
  EXPECT_NE(css.find(".b { background-color: blue }"), std::string::npos) << css;
}

// No field is touched, so no page writes, SavePages returns false and OnApplyCommand ends the
// sheet with IDCANCEL.
TEST_F(StylePropSheetTest, ApplyThatWritesNothingClosesAsCancel) {
  OpenStyle(".a { color: red }");
  INT_PTR result = 0;
  RunSheet(u".a", [&](StylePropSheet& sheet) {
    Click(sheet, CListSheetDialog::kExtraButton);
    EXPECT_TRUE(pl::DialogEnded(sheet.m_hWnd, &result));
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_FALSE(changed_);
}

// After a successful Apply the sheet can still be cancelled, but the cancel takes nothing back:
// the new colour stays in the page and IsChanged stays true.
TEST_F(StylePropSheetTest, ApplyWritesAndTheSheetStaysOpenAndChanged) {
  OpenStyle(".a { color: red }");
  RunSheet(u".a", [&](StylePropSheet& sheet) {
    TypeInto(Show(sheet, kTypePage), StylePropPageType::kColor, u"blue");
    Click(sheet, CListSheetDialog::kExtraButton);
    EXPECT_FALSE(pl::DialogEnded(sheet.m_hWnd));
    Click(sheet, IDCANCEL);
  });
  EXPECT_TRUE(changed_);
  EXPECT_NE(Style().find("color: blue"), std::string::npos) << Style();
}

// Two fields are edited, yet the pages share one style set and the folder is committed once, so
// the history grows by one.
TEST_F(StylePropSheetTest, OkIsOneUndoStepOfItsOwn) {
  OpenStyle(".a { color: red }");
  const std::string before = PageSource();
  const int undos = doc_->GetHistory().UndoCount();
  RunSheet(u".a", [](StylePropSheet& sheet) {
    CWnd& type = Show(sheet, kTypePage);
    TypeInto(type, StylePropPageType::kColor, u"blue");
    TypeInto(type, StylePropPageType::kSize, u"14");
    Click(sheet, IDOK);
  });
  EXPECT_EQ(doc_->GetHistory().UndoCount(), undos + 1);
  ASSERT_NE(doc_->GetHistory().GetNewestStepDescriptor(), nullptr);
  // A selection step after the write would show its own opcode, 125, here. Finding 248 means that
  // the selection had not moved and no such step was added.
  EXPECT_EQ(doc_->GetHistory().GetNewestStepDescriptor()->GetOpcode(), kStyleEditDefinition);
  // No unit was chosen for the 14; the size falls back to pixels.
  EXPECT_NE(Style().find("font-size: 14px"), std::string::npos) << Style();
  EditHistory& history = doc_->GetHistory();
  RunRange selection;
  doc_->GetSelection(&selection);
  // A step is undone record by record between BeginUndo and EndUndo, and the loop runs until no
  // record is left.
  ASSERT_TRUE(history.BeginUndo(selection));
  while (history.NextUndoRecord()) history.ApplyUndoRecord();
  history.EndUndo();
  EXPECT_EQ(PageSource(), before);
}

// Found by its selector, a rule is edited as the style set at its index in
// the folder that holds it: the sheet is named after that rule, loads its
// declarations and writes into it alone.
TEST_F(StylePropSheetTest, EditingBySelectorOpensTheStyleSetAtTheRulesIndex) {
  OpenStyle(".a { color: red }\n.b { color: green }");
  bool shown = false;
  // EditRuleBySelector builds its own sheet and runs it, so the test reaches that sheet through
  // its window. The cast passes over other windows, and shown keeps the steps from running a
  // second time.
  pl::SetDialogAutomation([&](HWND window) {
    auto* sheet = dynamic_cast<StylePropSheet*>(CWnd::FromHandlePermanent(window));
    if (!sheet || shown) return;
    shown = true;
    CString title;
    sheet->GetWindowText(title);
    EXPECT_NE(title.Find(u".b"), -1) << pl::ToUtf8(title.View());
    CWnd& type = Show(*sheet, kTypePage);
    EXPECT_EQ(TextOf(type, StylePropPageType::kColor), u"green");
    TypeInto(type, StylePropPageType::kColor, u"blue");
    Click(*sheet, IDOK);
  });
  StyleFolder* holder = nullptr;
  EditRuleBySelector(u".b", *root_, &holder);
  // The callback captures locals of this test by reference, so it must be removed before they go
  // out of scope.
  pl::SetDialogAutomation(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_NE(holder, nullptr);
  // Both rules are compared in one string, which shows that .a kept its colour while .b changed.
  EXPECT_NE(Style().find(".a { color: red }.b { color: blue }"), std::string::npos) << Style();
  // A selector without a rule gives false and also resets holder, which still pointed to the
  // folder of the call before.
  EXPECT_FALSE(EditRuleBySelector(u".none", *root_, &holder));
  EXPECT_EQ(holder, nullptr);
}

// A page shown the first time has its length fields put in order: a unit
// menu beside a value that takes none is off, one beside a number is on.
TEST_F(StylePropSheetTest, APageShownHasItsUnitMenusInStepWithTheValues) {
  // One value for each outcome: auto and normal take no unit, so the menus beside them are off,
  // while 3em is split into the text 3 and a unit menu that stays on.
  OpenStyle(".a { width: auto; height: 3em; letter-spacing: normal }");
  RunSheet(u".a", [](StylePropSheet& sheet) {
    CWnd& box = Show(sheet, kBoxPage);
    EXPECT_EQ(TextOf(box, 10415), u"auto");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(box.m_hWnd, 10416)));
    EXPECT_EQ(TextOf(box, 10397), u"3");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(box.m_hWnd, 10398)));
    CWnd& block = Show(sheet, kBlockPage);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(block.m_hWnd, 10368)));
    Click(sheet, IDCANCEL);
  });
}

// A selection outside the body is kept as the whole page: writing the rule
// rewrites the STYLE it stood in, and the page's selection is given back.
TEST_F(StylePropSheetTest, ASelectionInTheHeadIsGivenBackAsTheWholePage) {
  OpenStyle(".a { color: red }");
  ::Run* style = root_->GetChild(0)->GetRun();
  ASSERT_NE(style, nullptr);
  ASSERT_EQ(style->tag, TAG_STYLE);
  RunRange inStyle;
  // An insertion point inside the STYLE element, which has no BODY above it, so the sheet's
  // constructor cannot keep it as it is.
  inStyle.Set(style, kOffsetInsideStart, style, kOffsetInsideStart, 1);
  doc_->CommitSelection(inStyle);
  RunRange whole;
  // The same range the constructor falls back to: both ends inside the start of the root, with
  // type 2.
  whole.Set(doc_->GetRootRun(), kOffsetInsideStart, doc_->GetRootRun(), kOffsetInsideStart, 2);
  StyleFolder* holder = nullptr;
  Rule* rule = nullptr;
  ASSERT_TRUE(root_->FindRuleForSelector(u".a", &holder, nullptr, &rule));
  // The sheet is built here and not through RunSheet because SavedRange is checked before the
  // dialog runs.
  StylePropSheet sheet(nullptr, nullptr, *rule, *holder);
  EXPECT_EQ(sheet.SavedRange(), whole);
  RunModal<StylePropSheet>(sheet, [](StylePropSheet& shown) {
    TypeInto(Show(shown, kTypePage), StylePropPageType::kColor, u"blue");
    Click(shown, IDOK);
  });
  ASSERT_TRUE(sheet.IsChanged());
  RunRange after;
  doc_->GetSelection(&after);
  // The selection stood in the head before the edit, so reaching the whole-page range takes
  // RestoreSelection after the write.
  EXPECT_EQ(after, whole);
}

// The blue is a valid edit on the same page as the refused weight. It must not reach the rule
// either, because OnOK validates before any page saves.
TEST_F(StylePropSheetTest, ARefusedFieldOnOkWritesNothingAndKeepsTheSheetOpen) {
  OpenStyle(".a { color: red }");
  const std::string before = PageSource();
  RunSheet(u".a", [&](StylePropSheet& sheet) {
    CWnd& type = Show(sheet, kTypePage);
    TypeInto(type, StylePropPageType::kColor, u"blue");
    TypeInto(type, StylePropPageType::kWeight, u"heavy");
    Click(sheet, IDOK);
    EXPECT_FALSE(pl::DialogEnded(sheet.m_hWnd));
    // Exactly one message: the refused field is reported once and the valid one not at all.
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(PageSource(), before);
    Click(sheet, IDCANCEL);
  });
  EXPECT_FALSE(changed_);
  EXPECT_EQ(PageSource(), before);
}

// The page is an instance of a template with one editable region, in the body. The STYLE block
// lies in the head outside that region, which makes it locked.
TEST_F(StylePropSheetTest, ALockedStyleBlockIsToldAndNothingIsWritten) {
  doc_ = std::make_unique<CorvelDoc>();
  const std::string path =
      scratch_.Write("site/instance.html",
                     "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" --><head><title>t</title>"
                     "<style type=\"text/css\">.a { color: red }</style></head><body>"
                     "<!-- InstanceBeginEditable name=\"main\" --><p class=\"a\">x</p><!-- InstanceEndEditable -->"
                     "</body><!-- InstanceEnd --></html>");
  ASSERT_TRUE(doc_->OnOpenDocument(CString(pl::FromUtf8(path)).GetString()));
  // RunSheet searches from root_, so it must be taken again from the document that has just
  // replaced the old one.
  root_ = doc_->GetStyleLookupTable().GetStyleFolder(true);
  ASSERT_TRUE(root_->GetChild(0)->IsInLockedRegion());
  const std::string before = PageSource();
  INT_PTR result = 0;
  RunSheet(u".a", [&](StylePropSheet& sheet) {
    TypeInto(Show(sheet, kTypePage), StylePropPageType::kColor, u"blue");
    Click(sheet, IDOK);
    EXPECT_TRUE(pl::DialogEnded(sheet.m_hWnd, &result));
  });
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], pl::ToUtf8(LookupLocalizedString(u"locker/lockedRegionChanged")));
  // Unlike Apply, OK closes with IDOK even though nothing was written; only the message and
  // IsChanged tell the difference.
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(changed_);
  EXPECT_EQ(PageSource(), before);
}

// ---- the pages ----

TEST_F(StylePropSheetTest, FontShorthandTakesSizeLineHeightAndFamily) {
  // The rule has no font property at first, so the whole shorthand comes from the page. The size
  // gets its default px, the multiple stays a bare number after the slash, and the family comes
  // last. The single properties must not appear beside it, and the colour is not part of the font.
  OpenStyle(".a { color: red }");
  Pref(kUseFontShorthand, true);
  RunSheet(u".a", [](StylePropSheet& sheet) {
    CWnd& type = Show(sheet, kTypePage);
    TypeInto(type, StylePropPageType::kFamily, u"Arial");
    TypeInto(type, StylePropPageType::kSize, u"12");
    TypeInto(type, StylePropPageType::kLineHeight, u"1.5");
    ChooseEntry(type, StylePropPageType::kLineHeightUnit, u"multiple");
    Click(sheet, IDOK);
  });
  const std::string css = Style();
  EXPECT_NE(css.find("font: 12px/1.5 Arial"), std::string::npos) << css;
  EXPECT_EQ(css.find("font-size"), std::string::npos) << css;
  EXPECT_EQ(css.find("font-family"), std::string::npos) << css;
  EXPECT_NE(css.find("color: red"), std::string::npos) << css;
}

TEST_F(StylePropSheetTest, LineHeightUnitsAndDecorations) {
  struct Case {
    const char16_t* value;
    const char16_t* unit;
    const char* written;
  };
  // The unit menu decides the ending: "%" is added to the number, "multiple" adds nothing and
  // "pixels" becomes px. The page is opened anew for each case, so no value carries over.
  for (const Case& c : {Case{u"120", u"%", "line-height: 120%"}, Case{u"1.5", u"multiple", "line-height: 1.5"},
                        Case{u"20", u"pixels", "line-height: 20px"}}) {
    OpenStyle(".a { color: red }");
    RunSheet(u".a", [&](StylePropSheet& sheet) {
      CWnd& type = Show(sheet, kTypePage);
      TypeInto(type, StylePropPageType::kLineHeight, c.value);
      ChooseEntry(type, StylePropPageType::kLineHeightUnit, c.unit);
      // None is checked first so that checking underline has something to clear; none and a real
      // decoration exclude each other.
      Check(type, StylePropPageType::kNone, true);
      Check(type, StylePropPageType::kUnderline, true);
      EXPECT_EQ(::IsDlgButtonChecked(type.m_hWnd, StylePropPageType::kNone), BST_UNCHECKED);
      // Underline and blink may stand together, and both are written into one text-decoration
      // value.
      Check(type, StylePropPageType::kBlink, true);
      Click(sheet, IDOK);
    });
    const std::string css = Style();
    EXPECT_NE(css.find(c.written), std::string::npos) << css;
    EXPECT_NE(css.find("text-decoration: underline blink"), std::string::npos) << css;
  }
}

// The typed address holds a space, which cannot stand unquoted inside url(), so it is written as
// %20. The colour is typed last but comes first in the shorthand.
TEST_F(StylePropSheetTest, BackgroundShorthandEscapesTheImageAddress) {
  OpenStyle(".a { color: red }");
  Pref(kUseBackgroundShorthand, true);
  RunSheet(u".a", [](StylePropSheet& sheet) {
    CWnd& page = Show(sheet, kBackgroundPage);
    TypeInto(page, StylePropPageBackground::kImage, u"images/a b.gif");
    TypeInto(page, StylePropPageBackground::kColor, u"#FFFFFF");
    Click(sheet, IDOK);
  });
  const std::string css = Style();
  EXPECT_NE(css.find("background: #FFFFFF url(images/a%20b.gif)"), std::string::npos) << css;
}

// Keywords name their own axis, so "top left" loads as horizontal left and vertical top although
// top is written first. Two lengths have only their order to go by: 10px is horizontal and 20px
// vertical.
TEST_F(StylePropSheetTest, BackgroundPositionLoadsVerticalKeywordsFirst) {
  OpenStyle(".a { background-position: top left }\n.b { background-position: 10px 20px }");
  RunSheet(u".a", [](StylePropSheet& sheet) {
    CWnd& page = Show(sheet, kBackgroundPage);
    EXPECT_EQ(TextOf(page, StylePropPageBackground::kHorizontal), u"left");
    EXPECT_EQ(TextOf(page, StylePropPageBackground::kVertical), u"top");
    Click(sheet, IDCANCEL);
  });
  RunSheet(u".b", [](StylePropSheet& sheet) {
    CWnd& page = Show(sheet, kBackgroundPage);
    EXPECT_EQ(TextOf(page, StylePropPageBackground::kHorizontal), u"10");
    EXPECT_EQ(TextOf(page, StylePropPageBackground::kVertical), u"20");
    EXPECT_EQ(TextOf(page, StylePropPageBackground::kVerticalUnit), u"pixels");
    Click(sheet, IDCANCEL);
  });
}

TEST_F(StylePropSheetTest, MarginsSameForAllPerSideAndOneSideEmpty) {
  Pref(kUseMarginPaddingShorthand, true);
  // First case: a rule without margins opens with the same-for-all box checked. The other sides
  // are disabled but still show each text typed at the top, and four equal sides shrink to a
  // single value.
  OpenStyle(".a { color: red }");
  RunSheet(u".a", [](StylePropSheet& sheet) {
    CWnd& box = Show(sheet, kBoxPage);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(box.m_hWnd, 10403)));
    TypeInto(box, 10405, u"10");
    EXPECT_EQ(TextOf(box, 10401), u"10") << "the top is copied while the box is checked";
    Click(sheet, IDOK);
  });
  std::string css = Style();
  EXPECT_NE(css.find("margin: 10px"), std::string::npos) << css;
  EXPECT_EQ(css.find("margin-top"), std::string::npos) << css;

  // Second case: with the box unchecked, 1, 2, 1, 2 shrinks to two values because top equals
  // bottom and right equals left.
  OpenStyle(".a { color: red }");
  RunSheet(u".a", [](StylePropSheet& sheet) {
    CWnd& box = Show(sheet, kBoxPage);
    Check(box, StylePropPageBox::kMarginsSame, false);
    const std::pair<int, const char16_t*> sides[] = {{10405, u"1"}, {10403, u"2"}, {10399, u"1"}, {10401, u"2"}};
    for (const auto& [id, text] : sides) TypeInto(box, id, text);
    Click(sheet, IDOK);
  });
  css = Style();
  EXPECT_NE(css.find("margin: 1px 2px"), std::string::npos) << css;

  // Third case: the left side stays empty. A margin shorthand would set all four sides, so the
  // three filled ones are written singly and margin-left is left out.
  OpenStyle(".a { color: red }");
  RunSheet(u".a", [](StylePropSheet& sheet) {
    CWnd& box = Show(sheet, kBoxPage);
    Check(box, StylePropPageBox::kMarginsSame, false);
    const std::pair<int, const char16_t*> sides[] = {{10405, u"1"}, {10403, u"2"}, {10399, u"3"}};
    for (const auto& [id, text] : sides) TypeInto(box, id, text);
    Click(sheet, IDOK);
  });
  css = Style();
  EXPECT_EQ(css.find("margin:"), std::string::npos) << css;
  for (const char* side : {"margin-top: 1px", "margin-right: 2px", "margin-bottom: 3px"})
    EXPECT_NE(css.find(side), std::string::npos) << side << " in " << css;
  EXPECT_EQ(css.find("margin-left"), std::string::npos) << css;
}

TEST_F(StylePropSheetTest, LeavingTheTopPaddingCopiesValueAndUnit) {
  OpenStyle(".a { color: red }");
  RunSheet(u".a", [](StylePropSheet& sheet) {
    CWnd& box = Show(sheet, kBoxPage);
    // The padding box is still checked, as the rule has no padding, so only the top value and its
    // unit are set by hand.
    TypeInto(box, 10413, u"4");
    ChooseEntry(box, 10414, u"ems");
    ::SetFocus(::GetDlgItem(box.m_hWnd, 10395));
    // Moving the focus to another control makes the top field report that it was left, and the
    // notices must be handled before the other sides are read.
    PumpUntilIdle();
    for (int id : {10411, 10407, 10409}) EXPECT_EQ(TextOf(box, id), u"4");
    for (int id : {10412, 10408, 10410}) EXPECT_EQ(TextOf(box, id), u"ems");
    Click(sheet, IDOK);
  });
  // Four equal sides with the same unit are written as one value, with "ems" turned into em.
  EXPECT_NE(Style().find("padding: 4em"), std::string::npos) << Style();
}

TEST_F(StylePropSheetTest, BorderAllSameIsOneShorthandAndPerSideColoursNeverKeepAPlaceholder) {
  Pref(kUseBorderShorthand, false);
  // The sides differ in this rule, so the test checks the three boxes itself before it fills in
  // the top side.
  OpenStyle(".a { border-top-width: 2px; border-left-color: red }");
  RunSheet(u".a", [](StylePropSheet& sheet) {
    CWnd& border = Show(sheet, kBorderPage);
    Check(border, StylePropPageBorder::kStylesSame, true);
    Check(border, StylePropPageBorder::kWidthsSame, true);
    Check(border, StylePropPageBorder::kColorsSame, true);
    TypeInto(border, StylePropPageBorder::kWidths[0], u"1");
    ChooseEntry(border, StylePropPageBorder::kWidthUnits[0], u"pixels");
    TypeInto(border, StylePropPageBorder::kStyles[0], u"solid");
    TypeInto(border, StylePropPageBorder::kColors[0], u"#000000");
    Click(sheet, IDOK);
  });
  // The whole block is compared, so a leftover border-top-width or border-left-color would fail,
  // and one "border" is expected although the shorthand preference is off.
  EXPECT_EQ(Style(), ".a { border: 1px solid #000000 }");

  // Without preserving, the preference alone decides the sides' form.
  Pref(kPreserveShorthand, false);
  // Both passes start from a full "border" and change only the right colour. With the preference
  // on, each side gets its own shorthand, such as "border-right: 1px solid #FF0000"; with it off,
  // the sides are written as single properties.
  for (const bool sideShorthands : {true, false}) {
    Pref(kUseBorderShorthand, sideShorthands);
    OpenStyle(".a { border: 1px solid #000000 }");
    RunSheet(u".a", [](StylePropSheet& sheet) {
      CWnd& border = Show(sheet, kBorderPage);
      Check(border, StylePropPageBorder::kColorsSame, false);
      TypeInto(border, StylePropPageBorder::kColors[1], u"#FF0000");
      Click(sheet, IDOK);
    });
    const std::string css = Style();
    EXPECT_EQ(css.find("tempval"), std::string::npos) << css;
    // One "border" cannot carry two colours, so it must be gone in both passes.
    EXPECT_EQ(css.find("border:"), std::string::npos) << css;
    if (sideShorthands) {
      EXPECT_NE(css.find("border-right: 1px solid #FF0000"), std::string::npos) << css;
      EXPECT_NE(css.find("border-top: 1px solid #000000"), std::string::npos) << css;
    } else {
      EXPECT_NE(css.find("border-right-color: #FF0000"), std::string::npos) << css;
      EXPECT_NE(css.find("border-left-width: 1px"), std::string::npos) << css;
      EXPECT_EQ(css.find("border-top:"), std::string::npos) << css;
    }
  }
}

// Clip has no property for a single side: the four fields go into one rect() in the order top,
// right, bottom, left. Zeros get their px like the other numbers.
TEST_F(StylePropSheetTest, ClipIsWrittenWithAllFourSides) {
  OpenStyle(".a { color: red }");
  RunSheet(u".a", [](StylePropSheet& sheet) {
    CWnd& page = Show(sheet, kPositioningPage);
    const std::pair<int, const char16_t*> sides[] = {{10543, u"0"}, {10544, u"100"}, {10545, u"50"}, {10546, u"0"}};
    for (const auto& [id, text] : sides) TypeInto(page, id, text);
    Click(sheet, IDOK);
  });
  EXPECT_NE(Style().find("clip: rect(0px,100px,50px,0px)"), std::string::npos) << Style();
  // A second sheet reads the written value back, which shows that loading splits rect() into the
  // same fields and units that saving joined.
  RunSheet(u".a", [](StylePropSheet& sheet) {
    CWnd& page = Show(sheet, kPositioningPage);
    EXPECT_EQ(TextOf(page, 10544), u"100");
    EXPECT_EQ(TextOf(page, 10548), u"pixels");
    Click(sheet, IDCANCEL);
  });
}

}  // namespace
