// A page made from a template, opened in the running program: only its
// editable regions take the caret, typing, pastes and deletions, and a
// library item is selected whole. In the template itself the Insert menu
// makes editable and repeating regions of the selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/text_run_queries.h"
#include "foundation/files/file_url_paths.h"
#include "platform/fs/test_files.h"
#include "platform/win/input/window_widget_qt.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace template_regions_program_test {

namespace fs = std::filesystem;

// Drives the running program through its real widgets: a test opens a page from a scratch copy of
// the sample site, sends it mouse and key events or script commands, then looks at the run tree,
// the selection or the written source. OpenSitePage comes first, since it sets doc_, which Text
// and the tests' script helpers read; opening another page points them at that one. Each input
// helper pumps the program until idle before it returns, so the next check sees the finished edit.
class TemplateRegionsProgramTest : public RunningProgramTest {
 protected:
  CorvelView* OpenSitePage(const std::string& name) {
    const fs::path site = scratch_ / "site";
    // The samples are copied once per scratch folder, so edits never reach the source tree. A
    // second open in the same test must skip the copy, because a recursive copy without an
    // overwrite option fails on files that already exist.
    if (!fs::exists(site)) fs::copy(pl::SourceDir() + "/samples/site", site, fs::copy_options::recursive);
    auto* frame = dynamic_cast<CZCorvelFrame*>(
        app_->GetFrameManager()->OpenDocument(CString(pl::FromUtf8((site / name).string())), u"HTML", true, false));
    if (!frame) return nullptr;
    frame->ShowWindow(SW_SHOW);
    app_->GetFrameManager()->ActivateFrame(frame);
    PumpUntilIdle();
    CorvelView* view = GetActiveCorvelView();
    doc_ = view ? view->GetCorvelDocument() : nullptr;
    return view;
  }

  ::Run* Text(std::u16string_view chars) const { return FindText(doc_->GetBodyRun(), chars); }

  // A left click where the text's character is laid out.
  static void ClickOn(CorvelView* view, ::Run* text, int offset) {
    // Placing the caret first makes the view work out where that character is drawn; the click is
    // then aimed at that rectangle. The offset counts from the start of the run, not from the
    // words searched for. A failed assertion here leaves only this helper, not the calling test.
    ASSERT_TRUE(view->PlaceCaret(RunPos{text, offset}));
    const RECT caret = view->GetViewSelection()->startCaret;
    const POINT page = view->GetScrollPosition();
    // The caret rectangle is in page coordinates, so the scroll position is taken off. With left
    // 120, top 400, bottom 420 and a scroll of 0, 300 the point is 121, 110.
    const QPointF at(caret.left + 1 - page.x, (caret.top + caret.bottom) / 2 - page.y);
    QWidget* widget = pl::WidgetOf(view->m_hWnd);
    RECT window;
    ::GetWindowRect(view->m_hWnd, &window);
    POINT origin{0, 0};
    ::ClientToScreen(view->m_hWnd, &origin);
    // Moves the point from the client area to the widget, which covers the whole window. If the
    // client origin is at 52, 83 on screen and the window at 50, 80, then 121, 110 becomes 123,
    // 113.
    const QPointF point(at.x() + origin.x - window.left, at.y() + origin.y - window.top);
    // Held longer than the auto-scroll period (a loaded machine), the button
    // drags the selection to the pointer: it is where the click is, as a user's.
    QCursor::setPos(widget->mapToGlobal(point).toPoint());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // Qt wants the buttons still held after the event, so a release names the left button as its
      // cause but reports none down.
      const bool release = type == QEvent::MouseButtonRelease;
      QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton,
                        release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(widget, &event);
      PumpUntilIdle();
    }
  }

  // Searches depth first in document order and returns the first match, or null when there is none
  // or top is null. The characters must lie within one text run: words split by a tag are not
  // found.
  static ::Run* FindText(::Run* top, std::u16string_view chars) {
    for (::Run* run = top ? top->FirstChildRaw() : nullptr; run; run = run->NextRaw()) {
      if (run->IsText() &&
          std::u16string_view(run->AsText()->text, run->AsText()->length).find(chars) != std::u16string_view::npos)
        return run;
      if (::Run* found = FindText(run, chars)) return found;
    }
    return nullptr;
  }

  static void Key(CorvelView* view, int key, const QString& text = QString(),
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* widget = pl::WidgetOf(view->m_hWnd);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
    PumpUntilIdle();
  }
  static void Type(CorvelView* view, const std::string& text) {
    // Qt's letter key codes are the upper-case ASCII values, so 'r' is sent as key 'R' with the
    // text "r". Each byte becomes one character, which limits this to ASCII text.
    for (char c : text) Key(view, std::toupper(static_cast<unsigned char>(c)), QString(QChar(c)));
  }

  // The script of an Edit menu item, run as the program runs a command file.
  void RunMenuCommand(const std::string& script) {
    const std::string command = scratch_ / "command.htm";
    // The script stands inside a double-quoted attribute, so it must hold no double quotes itself.
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program loads it.
    std::ofstream(command) << "<html><head><title>c</title></head><body onLoad=\"" << script << "\"></body></html>";
    CString address;
    PathToFileURL(CString(pl::FromUtf8(command)), address);
    app_->RunScriptFromCommandLine(u"-qvjs=" + address);
    PumpUntilIdle();
  }

  CorvelDoc* doc_ = nullptr;
};

TEST_F(TemplateRegionsProgramTest, AnInstanceEditsOnlyItsEditableRegions) {
  CorvelView* view = OpenSitePage("wholesale.html");
  ASSERT_NE(view, nullptr) << messages_;
  ASSERT_TRUE(doc_->HasLockedObjects());
  const std::u16string locked = u"Baking on Harbour Street since 1952";

  // A click into a locked part puts the caret outside it.
  ASSERT_NE(Text(locked), nullptr);
  ClickOn(view, Text(locked), 3);
  EXPECT_FALSE(doc_->RangeMeetsLockedRegion(*view->GetSelectionRange()));

  // A caret placed where only blank text parts it from an editable region
  // shows at that region's start, and goes there.
  ::Run* related = Text(u"Price list")->FindAncestorWithTag(TAG_QVTINSTANCE_EDITABLE);
  ASSERT_NE(related, nullptr);
  // The caret case below only means something if the run before the region is blank, so the sample
  // page is checked for that first.
  ASSERT_TRUE(IsBlankTaggedText(related->PrevRaw()));
  ASSERT_TRUE(view->PlaceCaret(RunPos{related->PrevRaw(), 0}));
  view->GetViewSelection()->Validate(view, 0, true);
  // A result above zero means the position is inside the region, not merely at its edge.
  EXPECT_GT(view->GetSelectionRange()->start.IsWithin(related), 0);
  EXPECT_TRUE(view->GetSelectionRange()->IsCollapsed());

  // Typing and a paste inside the editable region change it.
  ClickOn(view, Text(u"We deliver"), 0);
  Type(view, "Fresh ");
  EXPECT_NE(Text(u"Fresh We deliver"), nullptr);
  // "Invoices " is nine characters long, so the paste lands before "monthly" and gives "Invoices
  // daily monthly".
  ClickOn(view, Text(u"Invoices monthly"), 9);
  QApplication::clipboard()->setText(QStringLiteral("daily "));
  RunMenuCommand("tl.clipPaste()");
  EXPECT_NE(Text(u"Invoices daily monthly"), nullptr) << messages_;

  // Select All and Delete empty the editable regions and keep the locked parts.
  RunMenuCommand("tl.selectAll()");
  Key(view, Qt::Key_Delete);
  EXPECT_EQ(Text(u"We deliver"), nullptr);
  EXPECT_NE(Text(locked), nullptr);
  EXPECT_NE(Text(u"Order online"), nullptr);
  EXPECT_TRUE(doc_->HasLockedObjects());
}

TEST_F(TemplateRegionsProgramTest, ALibraryItemIsSelectedWhole) {
  CorvelView* view = OpenSitePage("index.html");
  ASSERT_NE(view, nullptr) << messages_;
  ::Run* hours = Text(u"Saturday");
  ASSERT_NE(hours, nullptr);
  ::Run* item = hours->FindAncestorWithTag(TAG_QV_LIBITEM);
  ASSERT_NE(item, nullptr);
  ClickOn(view, hours, 2);
  const RunRange& selection = *view->GetSelectionRange();
  // Normalize changes the position it is called on, so a copy is taken. Both positions are
  // normalized because the same place can be written as different run and offset pairs.
  RunPos start = selection.start;
  start.Normalize();
  RunPos before{item, kOffsetBefore};
  before.Normalize();
  EXPECT_EQ(start, before);
  EXPECT_FALSE(selection.IsCollapsed());
}

TEST_F(TemplateRegionsProgramTest, TheInsertMenuMakesRegionsOfTheTemplatesSelection) {
  ASSERT_NE(OpenSitePage("Templates/main.dwt"), nullptr);
  // Selects the first child of the first element with the given tag, by turning the node into its
  // offsets. It reads doc_ at each call, so it also serves pages opened later in the test.
  const auto select = [&](const char16_t* tag) {
    SetJSCurrentDocument(doc_);
    CString result;
    const CString script = CString(u"var d = tl.getDocumentDOM(); var at = d.nodeToOffsets(d.getElementsByTagName('") +
                           tag + u"')[0].childNodes[0]); d.setSelection(at[0], at[1]);";
    ASSERT_EQ(JSEvaluateInDocument(nullptr, doc_, script, u"select.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
  };
  // Writes the source afresh on each call. Offsets found in one result do not hold for the next,
  // so the text is fetched again after every command.
  const auto markup = [&] {
    CString text;
    EXPECT_TRUE(doc_->WriteSource(text));
    return pl::ToUtf8(text.View());
  };
  select(u"P");
  RunMenuCommandIn(doc_, u"TLMenu_Insert_Template_Editable");
  PumpUntilIdle();
  std::string text = markup();
  const size_t region = text.find("<!-- TemplateBeginEditable name=\"EditRegion1\" -->");
  ASSERT_NE(region, std::string::npos) << text;
  EXPECT_LT(region, text.find("since 1952")) << text;
  // The search for the end marker starts at the new region, so the end of an earlier region cannot
  // be mistaken for its own.
  EXPECT_LT(text.find("since 1952"), text.find("<!-- TemplateEndEditable -->", region)) << text;
  const auto answer = [&](const char16_t* script) {
    SetJSCurrentDocument(doc_);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, doc_, script, u"ask.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0);
    return pl::ToUtf8(result.View());
  };
  select(u"H1");
  EXPECT_EQ(answer(u"String(tl.isMenuItemEnabled('TLMenu_Insert_Template_Optional'))"), "true");
  RunMenuCommandIn(doc_, u"TLMenu_Insert_Template_Optional");
  PumpUntilIdle();
  text = markup();
  const size_t optional = text.find("OptionalRegion1");
  ASSERT_NE(optional, std::string::npos) << text;
  EXPECT_LT(optional, text.find("Page heading")) << text;
  select(u"H3");
  RunMenuCommandIn(doc_, u"TLMenu_Insert_Template_Repeating");
  PumpUntilIdle();
  text = markup();
  const size_t repeat = text.find("<!-- TemplateBeginRepeat name=\"RepeatRegion1\" -->");
  ASSERT_NE(repeat, std::string::npos) << text;
  EXPECT_LT(repeat, text.find("See also")) << text;
  EXPECT_LT(text.find("See also"), text.find("<!-- TemplateEndRepeat -->", repeat)) << text;
  EXPECT_TRUE(doc_->IsModified());

  // A page made from the template takes no regions of its own.
  ASSERT_NE(OpenSitePage("wholesale.html"), nullptr);
  // From here select and answer work on the newly opened page, so the same heading and menu items
  // that were accepted in the template are now expected to be refused.
  select(u"H1");
  EXPECT_EQ(answer(u"String(tl.getDocumentDOM().canMarkSelectionRepeating())"), "false");
  EXPECT_EQ(answer(u"String(tl.isMenuItemEnabled('TLMenu_Insert_Template_Optional'))"), "false");
  EXPECT_EQ(answer(u"String(tl.isMenuItemEnabled('TLMenu_Insert_Template_Editable'))"), "false");
  EXPECT_EQ(answer(u"String(tl.isMenuItemEnabled('TLMenu_Page_UpdateCurrentPage'))"), "true")
      << "a page made from a template can be updated";
  ASSERT_NE(OpenSitePage("about.html"), nullptr);
  EXPECT_EQ(answer(u"String(tl.isMenuItemEnabled('TLMenu_Page_UpdateCurrentPage'))"), "false")
      << "a page of no template and no library item has nothing to update";
}

}  // namespace template_regions_program_test
