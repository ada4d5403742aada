// Templates in the running program: Page > Apply Template to Page makes the
// sample site's about page an instance of its template, its content placed
// through the region-name decisions; applying again after a change to the
// template's locked text brings an instance in line; a template dropped on a
// page makes the page its instance; Page > Detach from
// Template leaves the page's content without its template; File > Save as
// Template writes the page into the site's Templates folder with its title
// and "head" regions, or says that templates need a site.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/glue/custom_message.h"
#include "engine/document/regions/template_save_warning.h"
#include "engine/edit/paste/doc_drop.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/frame_wnd.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/fs/file_url.h"
#include "platform/fs/test_files.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/clipboard/drag_drop.h"
#include "platform/win/clipboard/mime_formats.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "templates/apply/region_reconcile.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace templates_program_test {

namespace fs = std::filesystem;

CString g_chosenTemplate;

// The page's body goes into the template's content region, its head into
// the template's head region.
bool MapBodyAndHeadToTheTemplate(TemplateInstanceData&, TemplateInstanceData&, RegionNameDecisions& decisions,
                                 const CString&, int) {
  CString body;
  CString head;
  GetLocalizedString(body, u"templates/body region");
  GetLocalizedString(head, u"templates/head region");
  decisions[CString()].regions[body] = u"content";
  decisions[CString()].regions[head] = u"head";
  return true;
}

class TemplatesProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    GetTemplateDialogServices() = TemplateDialogServices();
    SetTemplateSaveWarning(nullptr);
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  CorvelDoc* OpenSitePage(const std::string& name) {
    if (!fs::exists(PagePath("site")))
      fs::copy(fs::path(pl::SourceDir()) / "samples/site", PagePath("site"), fs::copy_options::recursive);
    // In the form the program names its files in, as a page opened from the
    // file dialog or the command line, so that the page finds its site.
    auto* frame = dynamic_cast<CZCorvelFrame*>(
        app_->GetFrameManager()->OpenDocument(CString(pl::FromNative(PagePath("site/" + name))), u"HTML", true, false));
    if (!frame) return nullptr;
    frame->ShowWindow(SW_SHOW);
    app_->GetFrameManager()->ActivateFrame(frame);
    PumpUntilIdle();
    CorvelView* view = GetActiveCorvelView();
    return view ? view->GetCorvelDocument() : nullptr;
  }

  std::string Evaluate(CorvelDoc* page, const std::u16string& script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script.c_str(), u"templates.js", CString(), 1, u"test", &result, 0,
                                   true, true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }

  std::string OnDisk(const std::string& name) { return pl::ReadFileBytes(PagePath("site/" + name)); }
};

TEST_F(TemplatesProgramTest, ApplyTemplateToPageMakesTheAboutPageAnInstanceAndDetachUndoesIt) {
  CorvelDoc* about = OpenSitePage("about.html");
  ASSERT_NE(about, nullptr);
  g_chosenTemplate = CString(pl::FromUtf8(PagePath("site/Templates/main.dwt")));
  GetTemplateDialogServices().chooseTemplate = [](CorvelDoc*, CString& path, bool& keepAttached) {
    path = g_chosenTemplate;
    keepAttached = true;
    return true;
  };
  GetTemplateDialogServices().resolveRegionNameMismatches = MapBodyAndHeadToTheTemplate;
  const std::string before = OnDisk("about.html");
  EXPECT_EQ(Evaluate(about,
                     u"tl.isMenuItemEnabled('TLMenu_Page_ApplyTemplate') + ' ' + "
                     u"tl.doMenuCommand('TLMenu_Page_ApplyTemplate')"),
            "true true");
  Evaluate(about, u"tl.saveDocument(tl.getDocumentDOM())");
  const std::string page = OnDisk("about.html");
  EXPECT_NE(page, before);
  EXPECT_NE(page.find("<!-- InstanceBegin template=\""), std::string::npos) << page;
  const size_t content = page.find("<!-- InstanceBeginEditable name=\"content\" -->");
  ASSERT_NE(content, std::string::npos) << page;
  EXPECT_NE(page.find("Baking on Harbour Street since 1952"), std::string::npos);

  EXPECT_EQ(Evaluate(about, u"tl.doMenuCommand('TLMenu_Page_DetachTemplate')"), "true");
  Evaluate(about, u"tl.saveDocument(tl.getDocumentDOM())");
  const std::string detached = OnDisk("about.html");
  EXPECT_EQ(detached.find("InstanceBegin"), std::string::npos) << detached;
  EXPECT_NE(detached.find("Baking on Harbour Street since 1952"), std::string::npos);
}

TEST_F(TemplatesProgramTest, AChangedHeaderReachesAnInstanceWhenItsTemplateIsAppliedAgain) {
  CorvelDoc* wholesale = OpenSitePage("wholesale.html");
  ASSERT_NE(wholesale, nullptr);
  std::string main = pl::ReadFileBytes(PagePath("site/Templates/main.dwt"));
  const std::string tagline = "Baking on Harbour Street since 1952";
  ASSERT_NE(main.find(tagline), std::string::npos);
  main.replace(main.find(tagline), tagline.size(), "Fresh from Harbour Street");
  std::ofstream(PagePath("site/Templates/main.dwt"), std::ios::binary) << main;
  EXPECT_EQ(Evaluate(wholesale, u"tl.getDocumentDOM().applyTemplate('Templates/main.dwt', true)"), "true");
  Evaluate(wholesale, u"tl.saveDocument(tl.getDocumentDOM())");
  const std::string page = OnDisk("wholesale.html");
  EXPECT_NE(page.find("Fresh from Harbour Street"), std::string::npos) << page;
  EXPECT_NE(page.find("Price list"), std::string::npos) << "the page keeps its repeat entries";
}

// Where the toolkit's drag would take the data once the mouse is over the
// page: the data enters, moves over and drops on the widget under the point.
QPoint g_dropPoint;

bool DeliverDropAtThePoint(const QMimeData& mime, Qt::DropActions actions) {
  QWidget* target = QApplication::widgetAt(g_dropPoint);
  if (!target) target = pl::WidgetOf(::WindowFromPoint(POINT{g_dropPoint.x(), g_dropPoint.y()}));
  if (!target) return false;
  const QPoint at = target->mapFromGlobal(g_dropPoint);
  QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), actions, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

DWORD DropUnderThePoint(const DataObject& data, DWORD allowed) {
  QMimeData mime;
  for (UINT format : data.Formats()) {
    const std::string bytes = data.GetBytes(format);
    pl::PutFormatBytes(mime, format, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  const Qt::DropActions actions = (allowed & DROPEFFECT_MOVE) ? Qt::CopyAction | Qt::MoveAction : Qt::CopyAction;
  return DeliverDropAtThePoint(mime, actions) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

// A template of the page's site dragged from the site's file tree onto the
// page is applied to it.
TEST_F(TemplatesProgramTest, ATemplateDroppedOnAPageMakesThePageItsInstance) {
  if (!fs::exists(PagePath("site")))
    fs::copy(fs::path(pl::SourceDir()) / "samples/site", PagePath("site"), fs::copy_options::recursive);
  CSiteInfo site;
  site.m_SiteName = u"Bakery";
  site.m_LocalDirectory = CString(pl::FromNative(PagePath("site"))) + u"\\";
  CSites::Get().Add(std::move(site));
  CorvelDoc* about = OpenSitePage("about.html");
  ASSERT_NE(about, nullptr);
  GetTemplateDialogServices().resolveRegionNameMismatches = MapBodyAndHeadToTheTemplate;
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  QWidget* page = pl::WidgetOf(view->m_hWnd);
  g_dropPoint = page->mapToGlobal(QPoint(page->width() / 2, page->height() / 2));

  // From a file manager the template is a dropped file, which the page takes
  // as any other document file: it is not applied.
  QMimeData outside;
  outside.setUrls({QUrl::fromLocalFile(QString::fromStdString(PagePath("site/Templates/main.dwt")))});
  EXPECT_TRUE(DeliverDropAtThePoint(outside, Qt::CopyAction)) << "the page takes dropped files";
  PumpUntilIdle();
  EXPECT_FALSE(about->IsTemplateInstance());

  // The site's file tree, in a window of its own beside the page.
  auto* window = new CFrameWnd;
  const int left = page->mapToGlobal(QPoint(page->width(), 0)).x() + 40;
  ASSERT_TRUE(window->Create(nullptr, u"Site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{left, 0, left + 400, 400}));
  auto* tree = new CFileView;
  ASSERT_TRUE(tree->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 380}, window, AFX_IDW_PANE_FIRST));
  const CString folder(pl::FromNative(PagePath("site")));
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(folder.GetString(), &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  int position = 0;
  tree->AddFileSystemRow(CString(kFileBrowserPrefix),
                         CString(pl::FromNative(fs::path(PagePath("site")).parent_path().string())), CString(), entry,
                         0, position);
  for (const CString& key :
       {CString(kFileBrowserPrefix) + folder, CString(kFileBrowserPrefix) + folder + u"\\Templates"}) {
    const int row = tree->FindItemByKey(0, key);
    ASSERT_GE(row, 0) << pl::ToUtf8(key.View());
    if (!tree->Tree()->IsExpanded(row)) tree->ToggleExpand(row, 0, 0);
  }
  const int row = tree->FindItemByKey(0, CString(kFileBrowserPrefix) + folder + u"\\Templates\\main.dwt");
  ASSERT_GE(row, 0);
  tree->Tree()->SelectItem(-1, FALSE);
  tree->Tree()->SelectItem(row, TRUE);
  PumpUntilIdle();

  // Pressed on the template's row, dragged past the tree onto the page.
  SetDragLoop(&DropUnderThePoint);
  HWND treeWindow = tree->Tree()->m_hWnd;
  RECT rect{};
  ::SendMessageW(treeWindow, kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
  const auto mouse = [&](UINT message, WPARAM keys, POINT client) {
    ::SendMessageW(treeWindow, message, keys, MAKELPARAM(static_cast<short>(client.x), static_cast<short>(client.y)));
  };
  const POINT press{rect.left + 30, (rect.top + rect.bottom) / 2};
  mouse(WM_LBUTTONDOWN, MK_LBUTTON, press);
  mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{press.x + 20, press.y + 20});
  POINT over{g_dropPoint.x(), g_dropPoint.y()};
  ::ScreenToClient(treeWindow, &over);
  mouse(WM_MOUSEMOVE, MK_LBUTTON, over);
  mouse(WM_LBUTTONUP, 0, over);
  SetDragLoop(&pl::ToolkitDragLoop);
  PumpUntilIdle();
  window->DestroyWindow();

  EXPECT_TRUE(about->IsTemplateInstance());
  Evaluate(about, u"tl.saveDocument(tl.getDocumentDOM())");
  const std::string saved = OnDisk("about.html");
  const size_t content = saved.find("<!-- InstanceBeginEditable name=\"content\" -->");
  ASSERT_NE(content, std::string::npos) << saved;
  EXPECT_GT(saved.find("harbour master"), content) << "the page's body went into the content region";
  EXPECT_NE(saved.find("template=\"/Templates/main.dwt\""), std::string::npos) << saved;
}

// Answers the message with its action button refused, keeping its text.
class RecordedCustomMessages final : public CustomMessageAsker {
 public:
  RecordedCustomMessages() : former_(SetCustomMessageDialog(this)) {}
  ~RecordedCustomMessages() override { SetCustomMessageDialog(former_); }
  int Show(const CustomMessageRequest& request) override {
    texts.push_back(pl::ToUtf8(request.text.View()));
    return 0;
  }
  std::vector<std::string> texts;

 private:
  CustomMessageAsker* former_;
};

TEST_F(TemplatesProgramTest, SaveAsTemplateWritesThePageWithItsTitleAndHeadRegionsIntoTheSite) {
  CorvelDoc* about = OpenSitePage("about.html");
  ASSERT_NE(about, nullptr);
  g_chosenTemplate = CString(pl::FromUtf8(PagePath("site/Templates/about-page.dwt")));
  GetTemplateDialogServices().chooseSaveAsTemplatePath = [](CorvelDoc*, CString& path) {
    path = g_chosenTemplate;
    return true;
  };
  {
    RecordedCustomMessages messages;
    EXPECT_EQ(Evaluate(about, u"tl.doMenuCommand('TLMenu_File_SaveAsTemplate')"), "true");
    ASSERT_EQ(messages.texts.size(), 1u) << "no site may hold templates yet";
    EXPECT_NE(messages.texts[0].find(pl::ToUtf8(LookupNumberedString(10473))), std::string::npos) << messages.texts[0];
    EXPECT_EQ(messages.texts[0].find("%s"), std::string::npos) << messages.texts[0];
  }
  EXPECT_FALSE(fs::exists(PagePath("site/Templates/about-page.dwt")));

  CSiteInfo site;
  site.m_SiteName = u"Bakery";
  site.m_LocalDirectory = CString(pl::FromNative(PagePath("site"))) + u"\\";
  CSites::Get().Add(std::move(site));
  static std::vector<std::string> warnings;
  warnings.clear();
  SetTemplateSaveWarning([](const CString& name, const CString&, int) {
    warnings.push_back(pl::ToUtf8(name.View()));
    return 1;
  });
  EXPECT_EQ(Evaluate(about,
                     u"tl.isMenuItemEnabled('TLMenu_File_SaveAsTemplate') + ' ' + "
                     u"tl.doMenuCommand('TLMenu_File_SaveAsTemplate')"),
            "true true");
  EXPECT_EQ(warnings, std::vector<std::string>{"Warn No Editable Regions"});
  const std::string saved = OnDisk("Templates/about-page.dwt");
  const std::string title = pl::ToUtf8(LookupNumberedString(10477));
  EXPECT_NE(saved.find("<!-- TemplateBeginEditable name=\"" + title +
                       "\" --><title>About us - Harbour Street Bakery</title><!-- TemplateEndEditable -->"),
            std::string::npos)
      << saved;
  const size_t head = saved.find("<!-- TemplateBeginEditable name=\"head\" -->");
  ASSERT_NE(head, std::string::npos) << saved;
  EXPECT_LT(head, saved.find("</head>"));
  EXPECT_NE(saved.find("Baking on Harbour Street since 1952"), std::string::npos);
  EXPECT_EQ(about->GetPathName(), g_chosenTemplate);

  // A name from the script goes into the Templates folder of the page's
  // site, the folder made when it is missing.
  fs::remove_all(PagePath("site/Templates"));
  Evaluate(about, u"tl.saveDocumentAsTemplate(tl.getDocumentDOM(), 'shop.html')");
  const std::string named = OnDisk("Templates/shop.dwt");
  EXPECT_NE(named.find("<!-- TemplateBeginEditable name=\"head\" -->"), std::string::npos) << named;
  EXPECT_EQ(named.find("<!-- TemplateBeginEditable name=\"head\" -->", named.find("name=\"head\"") + 1),
            std::string::npos)
      << "the head region is added once";
}

// A page made from the site's template, saved as a template of its own:
// the new template holds template markers only (its regions, parameter and
// repeating region the template's), one head region, links written from
// the templates folder, and the save says nothing of locked regions.
TEST_F(TemplatesProgramTest, SaveAsTemplateFromAnInstanceMakesATemplateOfItsOwn) {
  CorvelDoc* wholesale = OpenSitePage("wholesale.html");
  ASSERT_NE(wholesale, nullptr);
  ASSERT_TRUE(wholesale->IsTemplateInstance());
  CSiteInfo site;
  site.m_SiteName = u"Bakery";
  site.m_LocalDirectory = CString(pl::FromNative(PagePath("site"))) + u"\\";
  CSites::Get().Add(std::move(site));
  messages_.clear();
  Evaluate(wholesale, u"tl.saveDocumentAsTemplate(tl.getDocumentDOM(), 'promo')");
  EXPECT_EQ(messages_, "");
  const std::string saved = OnDisk("Templates/promo.dwt");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved.find("Instance"), std::string::npos) << saved;
  for (const char* part :
       {"href=\"../css/site.css\"", "src=\"../images/logo.gif\"", "<a href=\"../menu/index.html\">Price list</a>",
        "<!-- TemplateBeginEditable name=\"content\" -->", "<!-- TemplateBeginRepeat name=\"related\" -->",
        "<!-- TemplateParam name=\"showOrderBox\" type=\"boolean\" value=\"false\" -->",
        "<!-- TemplateBeginEditable name=\"head\" -->\n<style"})
    EXPECT_NE(saved.find(part), std::string::npos) << part << " in\n" << saved;
  EXPECT_EQ(saved.find("Our ingredients"), std::string::npos) << "one entry stands for the repeating region";
  EXPECT_EQ(saved.find("name=\"head\"", saved.find("name=\"head\"") + 1), std::string::npos) << saved;
  EXPECT_FALSE(wholesale->IsTemplateInstance());
  EXPECT_FALSE(wholesale->IsModified());
}

// The script's newFromTemplate makes a new page from the template in the
// shown page's window (the page kept as it was saved): kept attached it is
// an instance with the template's default content, otherwise the template's
// markup without its instance; without a site for templates nothing changes
// and the user is told.
TEST_F(TemplatesProgramTest, NewFromTemplateMakesANewPageFromTheTemplate) {
  CorvelDoc* about = OpenSitePage("about.html");
  ASSERT_NE(about, nullptr);
  const std::string onDisk = OnDisk("about.html");
  const std::u16string templateURL = u"'" + pl::PathToFileURL(pl::FromUtf8(PagePath("site/Templates/main.dwt"))) + u"'";
  {
    RecordedCustomMessages messages;
    Evaluate(about, u"tl.newFromTemplate(" + templateURL + u", true)");
    EXPECT_EQ(messages.texts.size(), 1u) << "no site may hold templates yet";
    EXPECT_FALSE(about->GetPathName().IsEmpty());
  }
  CSiteInfo site;
  site.m_SiteName = u"Bakery";
  site.m_LocalDirectory = CString(pl::FromNative(PagePath("site"))) + u"\\";
  CSites::Get().Add(std::move(site));

  const auto shownPage = [] {
    CorvelView* view = GetActiveCorvelView();
    CString text;
    EXPECT_TRUE(view && view->GetCorvelDocument()->WriteSource(text));
    EXPECT_TRUE(view && view->GetCorvelDocument()->GetPathName().IsEmpty()) << "a new, untitled page";
    return pl::ToUtf8(text.View());
  };
  Evaluate(about, u"tl.newFromTemplate(" + templateURL + u", true)");
  const std::string page = shownPage();
  EXPECT_NE(page.find("<!-- InstanceBegin template=\"/Templates/main.dwt\""), std::string::npos)
      << "the new page names its template from the template's site root: " << page;
  EXPECT_NE(page.find("src=\"images/logo.gif\""), std::string::npos) << "links rebased to the page's folder: " << page;
  EXPECT_EQ(page.find("\"../"), std::string::npos) << page;
  EXPECT_NE(page.find("<!-- InstanceBeginEditable name=\"content\" -->"), std::string::npos) << page;
  EXPECT_TRUE(GetActiveCorvelView()->GetCorvelDocument()->IsTemplateInstance());
  EXPECT_EQ(OnDisk("about.html"), onDisk);

  Evaluate(GetActiveCorvelView()->GetCorvelDocument(), u"tl.newFromTemplate(" + templateURL + u", false)");
  const std::string plain = shownPage();
  EXPECT_EQ(plain.find("Instance"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("TemplateBegin"), std::string::npos) << plain;
  EXPECT_FALSE(GetActiveCorvelView()->GetCorvelDocument()->IsTemplateInstance());
}

}  // namespace templates_program_test
