// Active content in the running program: a page of a site that holds an
// OBJECT movie is opened and the fix-up offer converts it; an attribute
// edited through the page's script rewrites the generated call; the save
// copies the include file into the site's Scripts folder and links it from
// the file on disk. A movie file dropped on a page is converted as it is
// inserted, and copy and delete take its converted group whole. The site
// definition's server page opens the FTP compatibility dialog, whose
// Cancel keeps the site's two settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/active-content/active_content_converter_list.h"
#include "extensions-ui/active-content/fix_active_content.h"
#include "extensions-ui/sites/server_compatibility.h"
#include "media/swf/testing/swf_fixture.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "platform/reg/profile.h"
#include "platform/win/input/window_widget_qt.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "siteviews/shared/definition/site_definition_dialog.h"
#include "siteviews/shared/definition/site_edit_page_server.h"
#include "siteviews/shared/definition/site_edit_sheet.h"
#include "testing/running_program.h"

namespace active_content_program_test {

class ActiveContentProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    // As the program's exit does: the converters' files close while the
    // script engine still runs.
    TheActiveContentConverters().Reset();
    // The site list outlives the fixture. A site left in it would make WriteSitePage skip adding
    // one for the next test, whose pages would then lie outside a listed site.
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  // A site folder listed as "Movies" with the page in it.
  std::string WriteSitePage(const std::string& name, const std::string& markup) {
    const std::string path = scratch_.Write("pages/movies/" + name, markup);
    // Only the first page of a test adds the site; further pages share it.
    if (CSites::Get().GetCount() == 0) {
      CSiteInfo site;
      site.m_SiteName = u"Movies";
      site.m_LocalDirectory = CString(pl::FromNative(PagePath("movies"))) + u"\\";
      site.m_RemoteAccess.m_AccessType = kAccessFTP;
      site.m_RemoteAccess.m_Host = u"ftp.movies.test";
      // The two settings start with opposite values, so the dialog test would notice if they were
      // swapped.
      site.m_RemoteAccess.m_FTPOptimization = true;
      site.m_RemoteAccess.m_AlternateRename = false;
      CSites::Get().Add(std::move(site));
    }
    return path;
  }

  // Moves on by one character after a hit, so overlapping matches count. The comparison minds
  // case: "<OBJECT" and "<object" are different parts.
  static int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  // What the toolkit delivers when a file manager's file is dropped on the
  // page's first line.
  static bool DropFileOnPage(CorvelView* view, const std::string& path) {
    QWidget* page = pl::WidgetOf(view->m_hWnd);
    if (!page) return false;
    const QPoint at(page->width() / 2, 20);
    // Can live on the stack, because sendEvent returns only after the event has been handled.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    // Enter and move come before the drop, the order in which Qt delivers a real drag; a target
    // can prepare for the drop or refuse it in these two.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
    // Tells whether the page took the drop, not what it did with the file; the tests read that
    // from the source.
    return drop.isAccepted();
  }

  // A failed write is reported without ending the test, so the text returned may then be empty or
  // partial.
  static std::string Source(CorvelDoc* page) {
    CString source;
    EXPECT_TRUE(page->WriteSource(source));
    return pl::ToUtf8(source.View());
  }

  // Searches depth first and begins with the run itself, so the result is the first such element
  // in document order.
  static ::Run* FirstElement(::Run* run, int tag) {
    if (run->IsTagged() && run->tag == tag) return run;
    for (::Run* child = run->GetFirstChild(); child; child = child->GetNextSibling())
      if (::Run* found = FirstElement(child, tag)) return found;
    return nullptr;
  }

  std::string Evaluate(CorvelDoc* page, const std::u16string& script) {
    // The page is made current before the script runs, so that the script works on this page and
    // not on one opened earlier.
    SetJSCurrentDocument(page);
    CString result;
    // Zero means the script ran. On failure the result text is shown with the expectation.
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script.c_str(), u"movie.js", CString(), 1, u"test", &result, 0, true,
                                   true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    // Lets work that the script left waiting finish, such as rewriting a generated call, before
    // the caller reads the source.
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }
};

TEST_F(ActiveContentProgramTest, AMovieIsConvertedWhenOpenedRewrittenWhenEditedAndSavedWithItsScript) {
  const std::string path =
      WriteSitePage("news/movie.htm",
                    "<html><head><title>Movie</title></head><body><p>Our film</p>"
                    "<object type=\"application/x-swf\" data=\"../media/intro.swf\" width=\"320\" height=\"240\">"
                    "<param name=\"movie\" value=\"../media/intro.swf\"></object></body></html>");
  std::string offered;
  int dialogs = 0;
  // Installed before the page is opened, because the offer appears while opening or in the pump
  // after it. The callback holds references to locals of this test and so has to be removed again
  // before they go.
  pl::SetDialogAutomation([&](HWND dialog) {
    // The callback can run more than once for a dialog, so ended ones are passed over, and here
    // only the first dialog is answered.
    if (pl::DialogEnded(dialog) || dialogs > 0) return;
    ++dialogs;
    // The text is read before OK is posted, while the dialog still exists. Posting lets the
    // dialog's own loop handle the command after this callback has returned.
    offered = pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(dialog, FixActiveContentDlg::kTextId)));
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  auto* frame = dynamic_cast<CZCorvelFrame*>(
      app_->GetFrameManager()->OpenDocument(CString(pl::FromNative(path)), u"HTML", false, false));
  ASSERT_NE(frame, nullptr);
  PumpUntilIdle();
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(dialogs, 1);
  EXPECT_NE(offered.find("Convert it now?"), std::string::npos) << offered;
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  CorvelDoc* page = view->GetCorvelDocument();
  CString source;
  ASSERT_TRUE(page->WriteSource(source));
  const std::string converted = pl::ToUtf8(source.View());
  // The movie's address leads, then the pairs of name and value. The HTML comment around the call
  // hides it from browsers without scripting.
  const size_t call =
      converted.find("<!--\nQY_WriteMovie(\"../media/intro.swf\", \"width\", \"320\", \"height\", \"240\");\n// -->");
  ASSERT_NE(call, std::string::npos) << converted;
  // Together with the next line this fixes the order of a group: call, NOSCRIPT, element.
  EXPECT_LT(call, converted.find("<noscript>"));
  EXPECT_LT(converted.find("<noscript>"), converted.find("<object"));

  // The page's own script edits the movie: the list following the page
  // writes the call again.
  Evaluate(page, u"document.getElementsByTagName('object')[0].setAttribute('width', '400')");
  // Saved under its own path, so the links are worked out for the folder news/ and have to climb
  // one level to Scripts.
  ASSERT_TRUE(page->OnSaveDocument(page->GetPathName()));
  // Read from the disk and not from the document, because the link and the copied file are results
  // of the save.
  const std::string saved = pl::ReadFileBytes(path);
  EXPECT_NE(saved.find("QY_WriteMovie(\"../media/intro.swf\", \"width\", \"400\", \"height\", \"240\");"),
            std::string::npos)
      << saved;
  const size_t include = saved.find(" src=\"../Scripts/QY_WriteMovie.js\"></script>");
  // Also proves that the link exists: a failed find gives npos, the largest value, which is not
  // less than any position.
  EXPECT_LT(include, saved.find("</head>")) << saved;
  // No configuration link may remain, as it would mean nothing outside the program.
  EXPECT_EQ(saved.find("TLConfiguration"), std::string::npos);
  EXPECT_EQ(Count(saved, "<noscript>"), 1) << saved;
  EXPECT_LT(saved.find("<noscript>"), saved.find("<object type=\"application/x-swf\""));
  const std::string copied = pl::ReadFileBytes(PagePath("movies/Scripts/QY_WriteMovie.js"));
  // rfind with position 0 can match only at the start, so this asks whether the copy begins with
  // its version line.
  EXPECT_EQ(copied.rfind("//v1.0", 0), 0u) << copied;
}

TEST_F(ActiveContentProgramTest, ADroppedMovieIsConvertedCopiedAndDeletedWholeAndSavedWithItsScript) {
  const std::string path =
      WriteSitePage("news/clip.htm", "<html><head><title>Clip</title></head><body><p>Our clip</p></body></html>");
  // The header says 320 by 240, the size that the generated call must show, since the drop itself
  // gives none.
  const std::string movie = scratch_.Write(
      "pages/movies/media/intro.swf", swf_fixture::Compressed(swf_fixture::Movie(8, swf_fixture::End(), 320, 240)));
  auto* frame = dynamic_cast<CZCorvelFrame*>(
      app_->GetFrameManager()->OpenDocument(CString(pl::FromNative(path)), u"HTML", true, false));
  ASSERT_NE(frame, nullptr);
  // The drop is aimed by the page widget's width, so the frame is shown and made active first.
  frame->ShowWindow(SW_SHOW);
  app_->GetFrameManager()->ActivateFrame(frame);
  PumpUntilIdle();
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  CorvelDoc* page = view->GetCorvelDocument();

  // The caret after the paragraph's text, where the user clicked.
  ::Run* paragraph = FirstElement(page->GetBodyRun(), TAG_P);
  ASSERT_NE(paragraph, nullptr);
  ::Run* words = paragraph->GetFirstChild();
  ASSERT_TRUE(words && words->IsText());
  RunRange caret;
  // Start and end are the same place, the end of the text: "Our clip" has 8 characters, so both
  // offsets are 8.
  caret.Set(words, words->AsText()->length, words, words->AsText()->length, 1);
  view->SelectRunRange(caret);
  ASSERT_TRUE(DropFileOnPage(view, movie));
  PumpUntilIdle();
  // The dropped file's own address, at the size its header gives.
  const std::string call = "QY_WriteMovie(\"file://" + movie + "\", \"width\", \"320\", \"height\", \"240\");";
  std::string source = Source(page);
  // Exactly one call: the drop converts the movie once and does not leave a second, unconverted
  // path to it in the script.
  EXPECT_EQ(Count(source, call), 1) << source;
  EXPECT_LT(source.find(call), source.find("<noscript>")) << source;
  EXPECT_LT(source.find("<noscript>"), source.find("<object")) << source;

  // Saved into the site, the page links the include file beside it.
  ASSERT_TRUE(page->OnSaveDocument(page->GetPathName()));
  std::string saved = pl::ReadFileBytes(path);
  // The call keeps the dropped file's full address; the save changes the include link, not the
  // movie's address.
  EXPECT_EQ(Count(saved, call), 1) << saved;
  EXPECT_LT(saved.find(" src=\"../Scripts/QY_WriteMovie.js\"></script>"), saved.find("</head>")) << saved;
  EXPECT_EQ(saved.find("TLConfiguration"), std::string::npos) << saved;
  EXPECT_EQ(pl::ReadFileBytes(PagePath("movies/Scripts/QY_WriteMovie.js")).rfind("//v1.0", 0), 0u);

  // The movie selected and copied carries its generated call: pasted at
  // the end of the page it is a second converted movie.
  ::Run* object = FirstElement(page->GetBodyRun(), TAG_OBJECT);
  ASSERT_NE(object, nullptr);
  RunRange span;
  // Only the OBJECT is selected, not its NOSCRIPT or SCRIPT, so the copy has to widen to the group
  // by itself.
  span.SetRunSpan(object, object);
  view->SelectRunRange(span);
  RunMenuCommandIn(page, u"TLMenu_Edit_Copy");
  RunRange end;
  // An empty range at the inside end of the BODY, so the paste lands behind the first group and
  // not within it.
  end.Set(page->GetBodyRun(), kOffsetInsideEnd, page->GetBodyRun(), kOffsetInsideEnd, 1);
  view->SelectRunRange(end);
  RunMenuCommandIn(page, u"TLMenu_Edit_Paste");
  PumpUntilIdle();
  source = Source(page);
  // Two calls and two NOSCRIPTs: an element pasted without its script would raise neither count.
  EXPECT_EQ(Count(source, call), 2) << source;
  EXPECT_EQ(Count(source, "<noscript>"), 2) << source;

  // Deleting the selected movie takes its call and its NOSCRIPT along, in
  // one step that Undo takes back.
  object = FirstElement(page->GetBodyRun(), TAG_OBJECT);
  // Selected anew, because the paste moved the selection to the end of the page. The first OBJECT
  // is that of the original group.
  span.SetRunSpan(object, object);
  view->SelectRunRange(span);
  Evaluate(page, u"tl.deleteSelection()");
  source = Source(page);
  // One of each must be left. A call without its NOSCRIPT, or the reverse, would show as unequal
  // counts here.
  EXPECT_EQ(Count(source, call), 1) << source;
  EXPECT_EQ(Count(source, "<noscript>"), 1) << source;
  EXPECT_EQ(Count(source, "<OBJECT"), 1) << source;
  Evaluate(page, u"tl.undo()");
  // A single undo must bring back all the parts, so the deletion has to be one step in the
  // history.
  EXPECT_EQ(Count(Source(page), call), 2) << Source(page);
  EXPECT_EQ(Count(Source(page), "<OBJECT"), 2);

  ASSERT_TRUE(page->OnSaveDocument(page->GetPathName()));
  saved = pl::ReadFileBytes(path);
  EXPECT_EQ(Count(saved, call), 2) << saved;
  // Both calls share one link: the second movie finds the include file already linked, so it is
  // not missing.
  EXPECT_EQ(Count(saved, "QY_WriteMovie.js"), 1) << saved;
}

TEST_F(ActiveContentProgramTest, TwoMoviesAreOfferedOneFixUpAndAPasteConvertsOnlyWhenAsked) {
  const std::string path = WriteSitePage(
      "news/two.htm",
      "<html><head><title>Two</title></head><body><p>Films</p><embed src=\"a.swf\" width=\"10\" height=\"10\">"
      "<p>and</p><embed src=\"b.swf\" width=\"20\" height=\"20\"></body></html>");
  int dialogs = 0;
  pl::SetDialogAutomation([&](HWND dialog) {
    // The text control identifies the fix-up dialog. Other dialogs are not counted, but a second
    // offer would be, so one offer per movie would fail the test.
    if (pl::DialogEnded(dialog) || !::GetDlgItem(dialog, FixActiveContentDlg::kTextId)) return;
    ++dialogs;
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  auto* frame = dynamic_cast<CZCorvelFrame*>(
      app_->GetFrameManager()->OpenDocument(CString(pl::FromNative(path)), u"HTML", false, false));
  ASSERT_NE(frame, nullptr);
  PumpUntilIdle();
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(dialogs, 1);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  CorvelDoc* page = view->GetCorvelDocument();
  std::string source = Source(page);
  // Each movie must have its own call, so one offer converts all that was found and not just the
  // first.
  EXPECT_EQ(Count(source, "QY_WriteMovie(\"a.swf\""), 1) << source;
  EXPECT_EQ(Count(source, "QY_WriteMovie(\"b.swf\""), 1) << source;
  EXPECT_EQ(Count(source, "<noscript>"), 2) << source;
  // Both were converted in one edit.
  Evaluate(page, u"tl.undo()");
  // One undo takes the count from 2 to 0. Had each movie been an edit of its own, one NOSCRIPT
  // would remain.
  source = Source(page);
  EXPECT_EQ(Count(source, "<noscript>"), 0) << source;
  EXPECT_EQ(Count(source, "<embed"), 2) << source;

  // A movie pasted after the first paragraph's text stays as it is, until
  // the page's script asks for the next edit to convert.
  ::Run* words = FirstElement(page->GetBodyRun(), TAG_P)->GetFirstChild();
  ASSERT_TRUE(words && words->IsText());
  RunRange caret;
  // The paste goes to the selection, so the caret is set in the text, outside the two movies.
  caret.Set(words, words->AsText()->length, words, words->AsText()->length, 1);
  view->SelectRunRange(caret);
  Evaluate(page, u"tl.getDocumentDOM().pasteInHTML('<embed src=\"c.swf\">', '')");
  source = Source(page);
  EXPECT_EQ(Count(source, "c.swf"), 1) << source;
  // c.swf is on the page, but nothing was generated for it: a paste by script does not convert
  // unless asked.
  EXPECT_EQ(Count(source, "QY_WriteMovie("), 0) << source;
  // Has to come before the paste, as it concerns the next edit and does not convert what is
  // already there.
  Evaluate(page, u"tl.getDocumentDOM().convertNextActiveContent()");
  Evaluate(page, u"tl.getDocumentDOM().pasteInHTML('<embed src=\"d.swf\">', '')");
  source = Source(page);
  EXPECT_EQ(Count(source, "QY_WriteMovie(\"d.swf\""), 1) << source;
  // Still one call in all, so the request reached d.swf and left c.swf alone.
  EXPECT_EQ(Count(source, "QY_WriteMovie("), 1) << source;
  EXPECT_LT(source.find("QY_WriteMovie(\"d.swf\""), source.find("<noscript><embed src=\"d.swf\"")) << source;
}

TEST_F(ActiveContentProgramTest, WithoutTheCheckOnOpenAPageOpensAsItIs) {
  // The profile is not part of the page or its site, so the value is written back below for the
  // tests that need the check on.
  pl::AppProfile().WriteProfileBool(u"HTML Preferences", u"Check Active Content on Open", false);
  const std::string path =
      WriteSitePage("news/plain.htm", "<html><head><title>One</title></head><body><embed src=\"a.swf\"></body></html>");
  int dialogs = 0;
  // Unlike the callbacks that look for the fix-up's text control, this one counts any dialog, so
  // zero means that none came up.
  pl::SetDialogAutomation([&](HWND dialog) {
    if (pl::DialogEnded(dialog)) return;
    ++dialogs;
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  ASSERT_NE(app_->GetFrameManager()->OpenDocument(CString(pl::FromNative(path)), u"HTML", false, false), nullptr);
  PumpUntilIdle();
  pl::SetDialogAutomation(nullptr);
  pl::AppProfile().WriteProfileBool(u"HTML Preferences", u"Check Active Content on Open", true);
  EXPECT_EQ(dialogs, 0);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  // Without an offer the page must also be unconverted; converting it silently would fail here.
  EXPECT_EQ(Count(Source(view->GetCorvelDocument()), "<noscript>"), 0);
}

TEST_F(ActiveContentProgramTest, TheServerPageOpensTheCompatibilityDialogWhoseCancelKeepsTheSettings) {
  // Called for the site it adds: the dialog below edits site 0, with optimization on and alternate
  // rename off.
  WriteSitePage("index.htm", "<html><body><p>home</p></body></html>");
  // Cancel has to come first. It leaves the starting values in place for the OK round, which
  // changes both of them.
  for (const int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    // This and the next variable start at the opposite of what is expected, so a dialog that was
    // not read cannot pass.
    bool shownOptimization = false;
    bool shownRename = true;
    bool compatibilityShown = false;
    bool definitionDone = false;
    // One callback serves both dialogs: the site definition, and the compatibility dialog that its
    // button opens.
    pl::SetDialogAutomation([&](HWND window) {
      if (pl::DialogEnded(window)) return;
      if (auto* definition = dynamic_cast<SiteDefnDlg*>(CWnd::FromHandlePermanent(window))) {
        if (definitionDone) return;
        // Set before the click, because the compatibility dialog opens during it and this callback
        // can run again before the click returns.
        definitionDone = true;
        HWND server = definition->EditSheet().Page(kServerAccessPage)->m_hWnd;
        ::SendMessageW(::GetDlgItem(server, kCompatibilityButton), BM_CLICK, 0, 0);
        ::PostMessageW(window, WM_COMMAND, IDOK, 0);
        return;
      }
      // The optimization box tells the compatibility dialog from other windows, and the flag keeps
      // a repeated call from clicking the boxes back.
      if (compatibilityShown || !::GetDlgItem(window, CServerCompatibility::kOptimizationBox)) return;
      compatibilityShown = true;
      // Both states are read before the clicks below turn them over.
      shownOptimization = ::IsDlgButtonChecked(window, CServerCompatibility::kOptimizationBox) == BST_CHECKED;
      shownRename = ::IsDlgButtonChecked(window, CServerCompatibility::kAlternateRenameBox) == BST_CHECKED;
      // Both boxes are clicked in either round, so on Cancel there are real changes to be dropped.
      for (int box : {CServerCompatibility::kOptimizationBox, CServerCompatibility::kAlternateRenameBox})
        ::SendMessageW(::GetDlgItem(window, box), BM_CLICK, 0, 0);
      ::PostMessageW(window, WM_COMMAND, answer, 0);
    });
    SiteDefnDlg dialog(nullptr, 0, false, kAdvancedMode, kServerAccessPage);
    dialog.DoModal();
    pl::SetDialogAutomation(nullptr);
    PumpUntilIdle();
    EXPECT_TRUE(compatibilityShown);
    EXPECT_TRUE(shownOptimization);
    EXPECT_FALSE(shownRename);
    const CRemoteAccess& access = CSites::Get().GetAt(0)->m_RemoteAccess;
    // After Cancel the pair is still true and false; after OK it is false and true. One comparison
    // with the answer covers both rounds.
    EXPECT_EQ(access.m_FTPOptimization, answer == IDCANCEL);
    EXPECT_EQ(access.m_AlternateRename, answer == IDOK);
  }
}

// Every road a user opens a page by offers the conversion; the converted
// page's generated script holds attribute data that cannot end its SCRIPT
// element.
class ActiveContentRoadProgramTest : public ActiveContentProgramTest {};

// With the check on open turned off, Page > Convert Active Content...
// offers the page's movie and converts it on OK.
TEST_F(ActiveContentRoadProgramTest, ThePageMenuOffersTheConversionOfAnOpenPage) {
  pl::AppProfile().WriteProfileBool(u"HTML Preferences", u"Check Active Content on Open", false);
  const std::string path =
      WriteSitePage("news/later.htm", "<html><head><title>One</title></head><body><embed src=\"a.swf\"></body></html>");
  int offers = 0;
  pl::SetDialogAutomation([&](HWND dialog) {
    // Stays installed past the opening, because the menu command further down brings up the offer
    // that it has to answer.
    if (pl::DialogEnded(dialog) || !::GetDlgItem(dialog, FixActiveContentDlg::kTextId)) return;
    ++offers;
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  ASSERT_NE(app_->GetFrameManager()->OpenDocument(CString(pl::FromNative(path)), u"HTML", false, false), nullptr);
  PumpUntilIdle();
  // Written back before the menu is used: the check has done its part once the page is open.
  pl::AppProfile().WriteProfileBool(u"HTML Preferences", u"Check Active Content on Open", true);
  // No offer on opening, so the one counted later can only come from the menu.
  EXPECT_EQ(offers, 0);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  CorvelDoc* page = view->GetCorvelDocument();
  // The item must be enabled while the page holds an unconverted movie; the last line asks again
  // after the conversion.
  EXPECT_EQ(Evaluate(page, u"tl.isMenuItemEnabled('TLMenu_Page_ConvertActiveContent')"), "true");
  // The offer is answered while the command runs, so the page can be read as soon as this returns.
  EXPECT_EQ(Evaluate(page, u"tl.doMenuCommand('TLMenu_Page_ConvertActiveContent')"), "true");
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(Count(Source(page), "<noscript>"), 1) << Source(page);
  // Nothing is left to convert: the item is greyed.
  EXPECT_EQ(Evaluate(page, u"tl.isMenuItemEnabled('TLMenu_Page_ConvertActiveContent')"), "false");
}

TEST_F(ActiveContentRoadProgramTest, EveryOpenRoadOffersTheConversionAndAttributesCannotEndTheGeneratedScript) {
  const struct {
    const char* road;
    // Selects the entry point below; both must end in the same offer.
    bool frameManager;
  } roads[] = {
      {"the frame manager (the site window, a script)", true},
      {"the application (the command line, a running copy handed a file, File > Open)", false},
  };
  // Gives each round its own file name, so the second road opens a new page and not the one that
  // is already open.
  int page = 0;
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    const std::string path =
        WriteSitePage("news/road" + std::to_string(++page) + ".htm",
                      "<html><head><title>Road</title></head><body><p>Film</p>"
                      "<embed src=\"good.swf\" width=\"10\" height=\"10\" "
                      "name=\"</script><script>alert(document.cookie)</script><!--\"></body></html>");
    int dialogs = 0;
    pl::SetDialogAutomation([&](HWND dialog) {
      if (pl::DialogEnded(dialog) || !::GetDlgItem(dialog, FixActiveContentDlg::kTextId)) return;
      ++dialogs;
      ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    const CString file(pl::FromNative(path));
    if (road.frameManager) {
      app_->GetFrameManager()->OpenDocument(file, u"HTML", false, false);
    } else {
      app_->OpenDocumentFile(file);
    }
    PumpUntilIdle();
    pl::SetDialogAutomation(nullptr);
    // Exactly one offer for each road: zero means the road misses the check, two that it runs the
    // check twice.
    EXPECT_EQ(dialogs, 1) << "the conversion is offered";
    CorvelView* view = GetActiveCorvelView();
    ASSERT_NE(view, nullptr);
    const std::string source = Source(view->GetCorvelDocument());
    const size_t call = source.find("QY_WriteMovie(\"good.swf\"");
    ASSERT_NE(call, std::string::npos) << source;
    // The search starts at the call, so the comment end belongs to this script.
    const size_t end = source.find("// -->", call);
    ASSERT_NE(end, std::string::npos) << source;
    // Only the generated part is examined, because the NOSCRIPT behind it still holds the element
    // with its original name attribute.
    const std::string generated = source.substr(call, end - call);
    // An HTML parser ends a SCRIPT at its closing tag even inside a quoted string, so "</" must
    // not appear in the call.
    EXPECT_EQ(generated.find("</"), std::string::npos) << generated;
    // "<!--" in a script changes how an HTML parser looks for the script's end, so it must not
    // appear either.
    EXPECT_EQ(generated.find("<!--"), std::string::npos) << generated;
    // The "<" is written as \x3C: the script still reads the same string, while the HTML parser
    // sees no tag. This also shows that the attribute was passed on and not dropped.
    EXPECT_NE(generated.find("\\x3C/script>"), std::string::npos) << generated;
  }
}

}  // namespace active_content_program_test
