/*
 * Lays out, paints, clicks and drags the buttons of an insert bar and checks the cells, the menus,
 * the drag data and what goes into the page. Each test first writes object files and then calls
 * Show, which writes a bar that names them, loads it into a document and opens a view on it. Popup
 * menus and drag loops go to hooks that note what they were given in two static records and return
 * the answer a test has put there. The check of real pixels needs a screen, so one test starts
 * this same program again on a virtual X server and the other does the painting there.
 */
#include "script/menus/insert_bar/pod_view.h"

#include <sys/wait.h>
#include <QColor>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <unistd.h>
#include <chrono>
#include <thread>

#include "engine/document/commands/clipboard_formats.h"
#include "engine/view/drop/drop_services.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/window_dc.h"
#include "platform/fs/test_files.h"
#include "platform/menu/menu.h"
#include "platform/reg/profile.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/testing/xvfb_session.h"
#include "script/menus/insert_bar/object_test_fixture.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/insert_bar/pod_drag_source.h"
#include "script/menus/insert_bar/pod_drop_facts.h"
#include "shell/controls/menus/image_menu.h"
#include "shell/controls/panels/testing/panel_test_support.h"
#include "shell/controls/texts/static_hyperlink.h"

namespace {

using menus_test::Recorded;
using panel_test::Mouse;
using panel_test::SendMouse;

// What the drag loop was offered, and the effect it answers.
struct DragSeen {
  int drags = 0;
  // The formats of the latest drag only; each new drag replaces them.
  std::vector<UINT> formats;
  // The default makes a drag end without a drop. A test that wants another result has to set it
  // before the drag starts.
  DWORD effect = DROPEFFECT_NONE;
};

// Static, because the drag loop hook captures nothing and still has to reach the same record as
// the test body. SetUp resets it, so no count carries over from one test to the next.
DragSeen& Drags() {
  static DragSeen seen;
  return seen;
}

// The menus the view opened, and the command each answers.
struct MenusSeen {
  // One list for each menu opened, in order of opening, so the size also tells how many menus
  // there were.
  std::vector<std::vector<std::string>> items;
  // The pictures of the items, as their records keep them.
  std::vector<std::vector<std::string>> images;
  // Zero is the answer of a menu dismissed without a choice. To choose, a test sets a command
  // counted from kFirstMenuItemCommand.
  UINT answer = 0;
};

MenusSeen& PodMenus() {
  static MenusSeen seen;
  return seen;
}

// Gives one entry for each menu position, with an empty string for an item that is not owner
// drawn. That keeps the indexes in step with those of PodMenuTexts.
std::vector<std::string> PodMenuImages(HMENU menu) {
  std::vector<std::string> images;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    // The type has to come with the data: dwItemData may be read as a CImageMenu record only when
    // the item is owner drawn.
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    const auto* item =
        (info.fType & MFT_OWNERDRAW) ? reinterpret_cast<const CImageMenu::Data*>(info.dwItemData) : nullptr;
    images.push_back(item ? pl::ToUtf8(std::u16string_view(item->image.GetString())) : std::string());
  }
  return images;
}

// Reads the text from the record of an owner-drawn item and asks the menu itself for any other. A
// separator comes out as an empty string, so it keeps its place in the list.
std::vector<std::string> PodMenuTexts(HMENU menu) {
  std::vector<std::string> texts;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    // The item menu draws its items itself: their texts are in their records.
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    if ((info.fType & MFT_OWNERDRAW) && info.dwItemData) {
      texts.push_back(pl::ToUtf8(
          std::u16string_view(reinterpret_cast<const CImageMenu::Data*>(info.dwItemData)->text.GetString())));
      continue;
    }
    // Zeroed first, so an item without a string yields an empty text. At most 127 characters fit
    // beside the terminator.
    char16_t text[128] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    texts.push_back(pl::ToUtf8(std::u16string_view(text)));
  }
  return texts;
}

// Sets up a scratch registry, the two hooks and helpers that build a bar from XML. The object
// files go under the PanelTest folder, which Show makes the folder of the bar's only category.
class PodViewTest : public object_test::ObjectInsertionTest {
 protected:
  void SetUp() override {
    ObjectInsertionTest::SetUp();
    gdi::EnsureGuiApplication();
    registry_ = std::make_unique<panel_test::ScratchRegistry>();
    // Both records are cleared before the hooks are installed, so a hook never adds to what an
    // earlier test left.
    Drags() = DragSeen();
    PodMenus() = MenusSeen();
    SetDragLoop([](const DataObject& data, DWORD) {
      ++Drags().drags;
      Drags().formats = data.Formats();
      return Drags().effect;
    });
    pl::SetPopupMenuHook([](const pl::PopupMenuRequest& request) {
      // Texts and pictures are copied out during the call, so a test can look at them later
      // without needing the menu handle.
      PodMenus().items.push_back(PodMenuTexts(request.menu));
      PodMenus().images.push_back(PodMenuImages(request.menu));
      return PodMenus().answer;
    });
  }
  void TearDown() override {
    // The view goes first, as it was given a plain pointer to the document and sits in the host's
    // window. The document may be freed only after that, and the hooks are removed last so that
    // they are still in place while the windows close.
    if (view_ && view_->m_hWnd) view_->DestroyWindow();
    host_.reset();
    doc_.reset();
    pl::SetPopupMenuHook(nullptr);
    SetDragLoop(nullptr);
    registry_.reset();
    ObjectInsertionTest::TearDown();
  }

  // An object file of the category's folder with an icon beside it.
  void PanelObject(const std::string& name, const std::string& script, bool icon = true) {
    WriteConfig("Objects/PanelTest/" + name + ".htm",
                "<html><head><title>" + name + "</title><script>" + script + "</script></head><body></body></html>");
    // A plain blue square. The painting test relies on this: neighbouring pixels of the icon
    // differ only if something was drawn over it.
    if (icon) WritePng(scratch_, "program/Objects/PanelTest/" + name + ".png", 18, 18, Qt::blue);
  }
  void MarkupObject(const std::string& name, const std::string& markup) {
    // The call to record shows in Recorded() whether and when the script was run. Name and markup
    // are pasted between single quotes, so neither may contain one.
    PanelObject(name, "function objectTag() { record('" + name + "'); return '" + markup + "'; }");
  }

  // A bar of one category with the items, shown in a view of the width.
  CPodView* Show(const std::string& items, int width) {
    // Lets a test call Show more than once. The view deletes itself with its window, so the
    // pointer is cleared at once, and the old host goes before the old document is replaced.
    if (view_ && view_->m_hWnd) view_->DestroyWindow();
    view_ = nullptr;
    host_.reset();
    WriteConfig("Objects/insertbar.xml",
                "<insertbar><category folder=\"PanelTest\" name=\"Panel\">" + items + "</category></insertbar>");
    doc_ = std::make_unique<CPodDoc>();
    doc_->LoadInsertBarFile(GetObjectsFolder());
    // The host is 40 wider and 50 higher than the view, which leaves room beside it that belongs
    // to the host alone.
    host_ = std::make_unique<panel_test::HostWindow>(width + 40, 200);
    view_ = new CPodView(doc_.get(), nullptr);
    EXPECT_TRUE(view_->CreateView(host_.get(), RECT{0, 0, width, 150}));
    // Laid out here directly, so the tests can read button positions without pumping messages
    // first.
    view_->LayoutButtons();
    return view_;
  }

  // The view's buttons painted into a memory DC, as WM_PRINT asks.
  void PaintView() {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = ::CreateBitmap(400, 200, 1, 32, nullptr);
    const HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);
    view_->SendMessage(0x0317, reinterpret_cast<WPARAM>(dc.m_hDC), 0x02);
    ::SelectObject(dc.m_hDC, old);
    ::DeleteObject(bitmap);
  }

  // Searches only the active category's top level and returns the first button with the id.
  // Separators are reached by index instead. An unknown id gives null, which most callers would
  // dereference, so the id must be one the test has put in its bar.
  CPod* Button(const char16_t* id) {
    CPodList* category = doc_->ActiveCategory();
    for (int i = 0; i < category->ButtonCount(); ++i) {
      if (category->Button(i)->info && category->Button(i)->info->id == id) return category->Button(i);
    }
    return nullptr;
  }

  // A point in the view's client coordinates, counted from the button's top left corner. It
  // follows the layout, so a test has to take it after Show.
  QPoint Inside(CPod* button, int dx = 5, int dy = 5) {
    const RECT cell = view_->ButtonRect(button);
    return QPoint(cell.left + dx, cell.top + dy);
  }

  std::unique_ptr<panel_test::ScratchRegistry> registry_;
  std::unique_ptr<panel_test::HostWindow> host_;
  // Owned here and only pointed to by the view, so it has to outlive the view's window.
  std::unique_ptr<CPodDoc> doc_;
  CPodView* view_ = nullptr;  // deletes itself with its window
};

TEST_F(PodViewTest, IconButtonsWrapBeforeTheRightEdge) {
  for (const char* name : {"A", "B", "C", "D"}) MarkupObject(name, "<b>x</b>");
  Show(R"xml(<button id="a" file="PanelTest/A.htm"/><button id="b" file="PanelTest/B.htm"/>
          <button id="c" file="PanelTest/C.htm"/><button id="d" file="PanelTest/D.htm"/>)xml",
       100);
  // A cell is 27 wide, so the buttons start at 1, 28 and 55. A fourth would run from 82 to 109,
  // past the width of 100, and so it starts the next row, 29 lower.
  const POINT expected[] = {{1, 2}, {28, 2}, {55, 2}, {1, 31}};
  const char16_t* ids[] = {u"a", u"b", u"c", u"d"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Button(ids[i])->position.x, expected[i].x) << i;
    EXPECT_EQ(Button(ids[i])->position.y, expected[i].y) << i;
  }
  EXPECT_EQ(view_->ButtonRect(Button(u"a")).right, 28);
}

TEST_F(PodViewTest, EachKindOfButtonHasItsCell) {
  MarkupObject("M", "<i>m</i>");
  Show(R"xml(<button id="t" label="Table" command="t()"/><separator/>
          <menubutton id="m" name="Menu" image="PanelTest/M.png"><button id="m1" file="PanelTest/M.htm"/></menubutton>
          <button id="hidden" command="h()" showIf="_VIEW_LAYOUT"/>
          <radiobutton id="r1" label="One" command="1"/><radiobutton id="r2" label="Two" command="2"/>
          <radiobutton id="r3" label="Three" command="3"/>)xml",
       600);
  // Measured in the view's own font instead of written as a number, since the width of the label
  // depends on the fonts installed.
  SIZE table{0, 0};
  {
    CClientDC dc(view_);
    UIFontTable& fonts = UIFontTable::Instance();
    if (!fonts.IsInitialized()) fonts.Initialize();
    ::SelectObject(dc.m_hDC, fonts.GetFont(4, 0)->GetSafeHandle());
    table = dc.GetTextExtent(u"Table ", 6);
  }
  CPod* text = Button(u"t");
  EXPECT_EQ(view_->ButtonRect(text).right - view_->ButtonRect(text).left, table.cx + 9) << "label and a space, plus 9";
  EXPECT_EQ(view_->ButtonRect(text).bottom - view_->ButtonRect(text).top, 21);
  CPod* separator = doc_->ActiveCategory()->Button(1);
  ASSERT_TRUE(separator->isSeparator);
  // The cells touch: the first starts at 1 and is the label's width plus 9, and the separator
  // begins right where it ends.
  EXPECT_EQ(separator->position.x, 1 + table.cx + 9);
  const RECT menu = view_->ButtonRect(Button(u"m"));
  EXPECT_EQ(menu.left, separator->position.x + 5) << "a separator's rectangle is 5 wide";
  EXPECT_EQ(menu.right - menu.left, 38) << "a menu button with an icon";
  EXPECT_EQ(Button(u"hidden")->position.x, -1000) << "a hidden button is parked";
  const RECT first = view_->ButtonRect(Button(u"r1"));
  const RECT middle = view_->ButtonRect(Button(u"r2"));
  EXPECT_EQ(first.top, 2 + 4) << "radio buttons sit 4 lower";
  // The extra 4 belongs only to the first button of a radio group; the second one below is its
  // label plus 9.
  EXPECT_EQ(first.right - first.left, Button(u"r1")->labelSize.cx + 9 + 4) << "the first of a group is wider";
  EXPECT_EQ(middle.right - middle.left, Button(u"r2")->labelSize.cx + 9);

  EXPECT_TRUE(view_->TooltipsStale());
  SendMouse(view_->m_hWnd, Mouse::kMove, Inside(Button(u"t")));
  EXPECT_FALSE(view_->TooltipsStale()) << "rebuilt at the first move inside";
  // The hidden button is counted too, although it is parked outside the view.
  EXPECT_EQ(view_->TooltipCount(), doc_->ActiveCategory()->ButtonCount() - 1) << "one a button but the separator";
  EXPECT_EQ(view_->Hot(), Button(u"t"));
  EXPECT_EQ(Button(u"t")->paintState, 1);

  int part = 0;
  // Three pixels from the right edge would be the arrow of a split button. Here the same place
  // still counts as the main part, because the bar names no current item for this menu.
  EXPECT_EQ(view_->HitTestButtons(POINT{menu.right - 3, menu.top + 5}, &part), Button(u"m"));
  EXPECT_EQ(part, kPartMain) << "a menu button without a current item has no split";
  PaintView();
  ASSERT_NE(view_->HelpLink(), nullptr);
  EXPECT_FALSE(view_->HelpLink()->IsWindowVisible()) << "a category with buttons shows no help";
}

TEST_F(PodViewTest, AnEmptyCategoryShowsItsHelpTextAsALink) {
  // Copies the shipped string table into the scratch configuration, as the help text is looked up
  // there.
  WriteConfig("Strings/insert_panel.xml", pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/insert_panel.xml"));
  // Drops the tables already in memory, so the next lookup reads the file just written.
  FreeStringTables();
  Show("", 300);
  PaintView();
  CStaticHyperlink* link = view_->HelpLink();
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->IsWindowVisible());
  ASSERT_EQ(link->Items().size(), 1u);
  EXPECT_TRUE(link->Items()[0].isLink);
  EXPECT_EQ(link->Items()[0].text, CString(u"This category has no objects yet."));
  RECT place;
  link->GetWindowRect(&place);
  // GetWindowRect answers in screen coordinates. They are turned into the view's own, so the
  // expected place does not depend on where the host window stands.
  POINT at{place.left, place.top};
  view_->ScreenToClient(&at);
  EXPECT_EQ(at.x, 12);
  EXPECT_EQ(at.y, 8);
  // Frees the tables again, so that later tests do not go on using the ones loaded from this
  // scratch folder.
  FreeStringTables();
}

TEST_F(PodViewTest, ASplitMenuButtonOpensItsMenuOrInsertsItsCurrentItem) {
  MarkupObject("First", "<b>first</b>");
  MarkupObject("Second", "<b>second</b>");
  MarkupObject("Third", "<b>third</b>");
  // Stored before Show, so that the button comes up with a current item. Without one it would have
  // no arrow part to press.
  pl::AppProfile().WriteProfileString(kMenuButtonDefaults, u"media", u"one");
  Show(R"xml(<menubutton id="media" name="Media">
            <button id="one" file="PanelTest/First.htm"/><separator/>
            <button id="two" file="PanelTest/Second.htm"/><button id="three" file="PanelTest/Third.htm"/>
          </menubutton>)xml",
       300);
  CPod* media = Button(u"media");
  ASSERT_TRUE(media->HasCurrent());
  const RECT cell = view_->ButtonRect(media);
  int part = 0;
  // Right minus 11 is the first pixel of the arrow part, which runs up to right minus 1. Testing
  // the border pixel fixes the width exactly.
  view_->HitTestButtons(POINT{cell.right - 11, cell.top + 3}, &part);
  EXPECT_EQ(part, kPartArrow) << "the rightmost 11 pixels";

  CaretAtBodyEnd();
  const QPoint arrow(cell.right - 4, cell.top + 8);
  SendMouse(view_->m_hWnd, Mouse::kPress, arrow);
  ASSERT_EQ(PodMenus().items.size(), 1u) << "the arrow opens the menu";
  EXPECT_EQ(PodMenus().items[0], (std::vector<std::string>{"First", "", "Second", "Third"}));
  EXPECT_EQ(PodMenus().images[0],
            (std::vector<std::string>{"Objects/PanelTest/First.png", "", "Objects/PanelTest/Second.png",
                                      "Objects/PanelTest/Third.png"}))
      << "each item with its object's icon, kept relative to the configuration folder";
  SendMouse(view_->m_hWnd, Mouse::kRelease, arrow);
  EXPECT_EQ(Page().find("first"), std::string::npos) << "dismissing the menu inserts nothing";

  SendMouse(view_->m_hWnd, Mouse::kPress, Inside(media));
  EXPECT_EQ(PodMenus().items.size(), 1u) << "the main part opens no menu";
  EXPECT_EQ(media->paintState, 2);
  // Pressing the main part only changes how the button looks; the release over the same button is
  // what inserts the item.
  SendMouse(view_->m_hWnd, Mouse::kRelease, Inside(media));
  EXPECT_NE(Page().find("<b>first</b>"), std::string::npos) << "the current item is inserted";
  EXPECT_EQ(view_->Pressed(), nullptr);

  // The command counts positions, separators included: First is 0, the separator 1, Second 2 and
  // Third 3.
  PodMenus().answer = kFirstMenuItemCommand + 3;  // the third item, after the separator
  SendMouse(view_->m_hWnd, Mouse::kPress, arrow);
  // The choice is kept under the id of the menu button, with the id of the item as its value,
  // which is the same entry the test wrote at the start.
  EXPECT_EQ(pl::AppProfile().GetProfileString(kMenuButtonDefaults, u"media", u""), u"three");
  EXPECT_NE(Page().find("<b>third</b>"), std::string::npos) << "the chosen item is inserted at once";
  EXPECT_EQ(media->FileName(), u"Third.htm");
  EXPECT_EQ(media->info->id, u"media") << "the button keeps its own id";
}

TEST_F(PodViewTest, DraggingFromAButtonAndReleasingElsewhere) {
  MarkupObject("Fixed", "<b>fixed</b>");
  MarkupObject("Free", "<b>free</b>");
  Show(
      R"xml(<button id="fixed" file="PanelTest/Fixed.htm" canDrag="false"/><button id="free" file="PanelTest/Free.htm"/>)xml",
      300);
  CaretAtBodyEnd();
  const std::string before = Page();
  SendMouse(view_->m_hWnd, Mouse::kPress, Inside(Button(u"fixed")));
  // The pointer moves with the button still down from one button to the other, which would start a
  // drag if the first one allowed it.
  SendMouse(view_->m_hWnd, Mouse::kMoveHeld, Inside(Button(u"free")));
  EXPECT_EQ(Drags().drags, 0) << "a button that cannot be dragged";
  EXPECT_EQ(Button(u"fixed")->paintState, 0) << "unpressed while the pointer is off it";
  SendMouse(view_->m_hWnd, Mouse::kRelease, Inside(Button(u"free")));
  EXPECT_EQ(Page(), before) << "releasing over another button activates neither";
  EXPECT_TRUE(Recorded().empty());

  // Held down, the pointer leaves the view: the idle work drags.
  SendMouse(view_->m_hWnd, Mouse::kPress, Inside(Button(u"free")));
  // The view is 300 by 150 and its host 340 by 200, so this point lies outside both.
  POINT outside{400, 170};
  ::ClientToScreen(view_->m_hWnd, &outside);
  // OnButtonViewIdle is given no position, so the real cursor has to be moved, and in screen
  // coordinates.
  QCursor::setPos(outside.x, outside.y);
  view_->OnButtonViewIdle();
  EXPECT_EQ(Drags().drags, 1);
  EXPECT_EQ(Drags().formats.size(), 3u);
  EXPECT_TRUE(Recorded().empty()) << "the markup waits for the drop";
  // The hook answered with no drop, and the press is looked at only once the messages left by the
  // drag have been handled.
  PumpRoutedUntilIdle();
  EXPECT_EQ(view_->Pressed(), nullptr) << "a drag without a drop ends the press";
  EXPECT_EQ(Page(), before);
}

TEST_F(PodViewTest, DragDataOfLayersOtherObjectsAndPackages) {
  const ClipboardFormats& formats = GetClipboardFormats();
  {
    // A drag source counts as the current drag as long as it exists. The blocks around the sources
    // end one drag before the next check; after this one DescribeCurrentDrag finds nothing.
    CPodDragSource layer(CString(u"<div id=\"l\">\u00e9</div>"), true);
    EXPECT_TRUE(layer.IsLayer());
    EXPECT_EQ(layer.Data().Formats(), std::vector<UINT>{formats.markupUnicode});
    const std::u16string expected = u"<div id=\"l\">\u00e9</div>";
    // The expected bytes include the terminator: 19 characters and a null at two bytes each make
    // 40 bytes.
    EXPECT_EQ(layer.Data().GetBytes(formats.markupUnicode),
              std::string(reinterpret_cast<const char*>(expected.c_str()), (expected.size() + 1) * 2));
    // A drop onto a page reads the drag as an insert bar layer.
    DropDragSourceFacts facts;
    ASSERT_TRUE(DescribeCurrentDrag(facts));
    EXPECT_TRUE(facts.insertBar && facts.layerObject && !facts.selectionDrag);
    EXPECT_EQ(facts.text, CString(expected.c_str()));
    CPodDragSource empty(CString(), false);
    EXPECT_TRUE(empty.Data().Formats().empty()) << "no markup, nothing offered";
  }
  CPod* object = ObjectButton("Delayed", "function objectTag() { record('made'); return '<img src=\"pic.png\">'; }");
  ASSERT_TRUE(object->CheckObjectLoaded());
  DropDragSourceFacts none;
  EXPECT_FALSE(DescribeCurrentDrag(none)) << "no drag under way";
  {
    CorvelDragSource selection;
    ASSERT_TRUE(DescribeCurrentDrag(none));
    EXPECT_TRUE(none.selectionDrag && !none.insertBar);
    EXPECT_FALSE(none.refusesDrop);
    // Set after the source was made and already described once, so the second call shows that the
    // facts are read afresh each time.
    selection.refuseDrop = true;
    ASSERT_TRUE(DescribeCurrentDrag(none));
    EXPECT_TRUE(none.refusesDrop) << "the source's refusal reaches the drop targets";
  }
  {
    CorvelDragSource siteFile;
    siteFile.fileURL = u"file:///Z|/site/Templates/main.dwt";
    siteFile.siteRootURL = u"file:///Z|/site/";
    siteFile.kind = kDraggedSiteFileKind;
    siteFile.templateFile = true;
    DropDragSourceFacts dragged;
    // The flags follow what the source carries: a bare source counts as a selection drag, and one
    // with a site file does not.
    ASSERT_TRUE(DescribeCurrentDrag(dragged));
    EXPECT_FALSE(dragged.selectionDrag) << "a site file carries no page's selection";
    EXPECT_EQ(dragged.siteFile.fileURL, siteFile.fileURL);
    EXPECT_EQ(dragged.siteFile.siteRootURL, siteFile.siteRootURL);
    EXPECT_EQ(dragged.siteFile.kind, kDraggedSiteFileKind);
    EXPECT_TRUE(dragged.siteFile.isTemplate && !dragged.siteFile.isLibraryItem);
  }
  CPodDragSource delayed(object, false);
  DropDragSourceFacts facts;
  ASSERT_TRUE(DescribeCurrentDrag(facts));
  EXPECT_TRUE(facts.insertBar && !facts.layerObject);
  // Both lists are sorted before they are compared, so the test fixes which formats are offered
  // but not their order.
  std::vector<UINT> offered = delayed.Data().Formats();
  std::sort(offered.begin(), offered.end());
  std::vector<UINT> expected{1u, formats.markupUnicode, formats.markupPage};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(offered, expected);
  EXPECT_TRUE(Recorded().empty()) << "nothing rendered before it is asked for";
  // Asking for the bytes is what runs objectTag. The script's record appears exactly once, and it
  // was empty just before.
  const std::string narrow = delayed.Data().GetBytes(formats.markupPage);
  EXPECT_EQ(Recorded(), std::vector<std::string>{"made"});
  EXPECT_NE(narrow.find("<img"), std::string::npos);
  EXPECT_NE(narrow.find("width=\"20\""), std::string::npos) << "reparsed: the picture's size is set";
  EXPECT_EQ(narrow.back(), '\0');
  const std::string wide = delayed.Data().GetBytes(formats.markupUnicode);
  // One character and the terminator take two bytes each, so 4 is the least that the checks below
  // can read.
  ASSERT_GE(wide.size(), 4u);
  EXPECT_EQ(wide.substr(wide.size() - 2), std::string(2, '\0'));
  EXPECT_EQ(wide[0], '<');
  // The low byte comes first, so an ASCII character is followed by a zero byte.
  EXPECT_EQ(wide[1], '\0') << "UTF-16";
  HGLOBAL other = nullptr;
  EXPECT_FALSE(delayed.OnRenderGlobalData(static_cast<CLIPFORMAT>(formats.html), &other)) << "other formats refused";

  CPod* package = ObjectButton("Packaged", "function objectTag() { record('package'); return '<b>pkg</b>'; }");
  package->info->isPackage = true;
  ASSERT_TRUE(package->CheckObjectLoaded());
  CaretAtBodyEnd();
  CPodDragSource packaged(package, false);
  // Cleared so that only calls made from here on would be in the record.
  Recorded().clear();
  // The request itself changes the page: the object is inserted at the caret and the caller gets
  // no bytes. The caret therefore has to be set before the data is asked for.
  EXPECT_TRUE(packaged.Data().GetBytes(formats.markupUnicode).empty()) << "a package renders nothing";
  EXPECT_NE(Page().find("<b>pkg</b>"), std::string::npos) << "it goes in at the selection instead";
}

// Does two jobs: its presence tells the child process from the parent, and its value is the path
// where the child saves the picture.
constexpr const char* kPodShotVariable = "QUILLORY_INSERT_BAR_SHOT";

QColor PodColour(COLORREF colour) { return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

// Paints one bar with a button in each state and checks single pixels of the screen. In an
// ordinary run the variable is not set and the test skips itself.
TEST_F(PodViewTest, ChildPaintsTheButtonView) {
  const char* out = std::getenv(kPodShotVariable);
  if (!out) GTEST_SKIP() << "run by TheButtonViewIsPaintedOnXvfb";
  // The checks read a real X screen, so another Qt platform would give nothing to compare.
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  for (const char* name : {"Plain", "Hover", "Pressed", "Off", "Item"}) MarkupObject(name, "<b>x</b>");
  pl::AppProfile().WriteProfileString(kMenuButtonDefaults, u"split", u"item");
  Show(R"xml(<button id="plain" file="PanelTest/Plain.htm"/><button id="hover" file="PanelTest/Hover.htm"/>
          <separator/><button id="pressed" file="PanelTest/Pressed.htm"/>
          <button id="off" file="PanelTest/Off.htm" enabled="_VIEW_LAYOUT"/>
          <menubutton id="split" name="Split"><button id="item" file="PanelTest/Item.htm"/></menubutton>
          <separator/><button id="text" label="Table" command="t()"/>
          <radiobutton id="r1" label="Standard" command="1" checked="_VIEW_DESIGN"/>
          <radiobutton id="r2" label="Expanded" command="2"/><radiobutton id="r3" label="Layout" command="3"/>)xml",
       600);
  host_->MoveWindow(30, 30, 640, 200);
  // The states are set by hand, because one mouse could not keep several buttons hot or pressed at
  // the same time.
  Button(u"hover")->paintState = 1;
  Button(u"pressed")->paintState = 2;
  Button(u"pressed")->pressedPart = kPartMain;
  Button(u"split")->paintState = 2;
  Button(u"split")->pressedPart = kPartArrow;
  view_->Invalidate(FALSE);
  // Gives the window at least a second, 50 rounds of 20 milliseconds, to be shown and painted
  // before the screen is read.
  for (int i = 0; i < 50; ++i) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  ASSERT_TRUE(screen.save(QString::fromUtf8(out), "PNG"));
  POINT origin{0, 0};
  ::ClientToScreen(view_->m_hWnd, &origin);
  // The picture is of the whole screen, so a point in the view is shifted by the view's origin on
  // it.
  auto pixel = [&](int x, int y) { return QColor(screen.pixel(origin.x + x, origin.y + y)); };
  const QColor face = PodColour(GetAppColor(0));
  const QColor highlight = PodColour(GetAppColor(3));
  const QColor shadow = PodColour(GetAppColor(1));

  const RECT plain = view_->ButtonRect(Button(u"plain"));
  EXPECT_EQ(pixel(plain.left + 1, plain.top + 1), face) << "no edge at rest";
  const RECT hover = view_->ButtonRect(Button(u"hover"));
  EXPECT_EQ(pixel(hover.left + 1, hover.top + 5), highlight) << "raised when hot";
  EXPECT_EQ(pixel(hover.right - 2, hover.top + 5), shadow);
  const RECT pressed = view_->ButtonRect(Button(u"pressed"));
  EXPECT_EQ(pixel(pressed.left + 1, pressed.top + 5), shadow) << "sunken when pressed";
  EXPECT_EQ(pixel(pressed.right - 2, pressed.top + 5), highlight);
  // The separator has no id to look up; it is at index 2, after the plain and the hover button.
  CPod* separator = doc_->ActiveCategory()->Button(2);
  const RECT line = view_->ButtonRect(separator);
  const int x = (line.left + line.right) / 2;
  EXPECT_EQ(pixel(x, line.top + 10), shadow) << "the separator's dark line";
  EXPECT_EQ(pixel(x + 1, line.top + 10), highlight);
  const RECT split = view_->ButtonRect(Button(u"split"));
  EXPECT_EQ(pixel(split.right - 1 - 8, (split.top + split.bottom) / 2 + 1), QColor(Qt::black))
      << "the arrow, one lower while its part is pressed";
  EXPECT_EQ(pixel(split.right - 1 - 11, split.top + 5), shadow) << "the split's divider";
  const RECT off = view_->ButtonRect(Button(u"off"));
  EXPECT_FALSE(Button(u"off")->enabledPainted);
  // The two pixels are side by side on the icon, which is one flat blue, so they can differ only
  // through the hatching.
  EXPECT_NE(pixel(off.left + 1 + 8 + 1, off.top + 1 + 8), pixel(off.left + 1 + 8, off.top + 1 + 8))
      << "a disabled button is hatched over its icon";
}

TEST_F(PodViewTest, TheButtonViewIsPaintedOnXvfb) {
  // Keeps the child from starting a child of its own.
  if (std::getenv(kPodShotVariable)) GTEST_SKIP() << "child";
  if (!testkit::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps)";
  // Stays alive to the end of the test, past the wait below, so the child never loses its screen.
  testkit::XvfbSession server;
  ASSERT_TRUE(server.Started());
  // The process id in the name keeps runs side by side from writing to the same picture.
  const std::filesystem::path png =
      std::filesystem::path(testing::TempDir()) / ("insert-bar-on-xvfb-" + std::to_string(getpid()) + ".png");
  // A picture left from an earlier run would otherwise satisfy the last check.
  std::filesystem::remove(png);
  std::vector<std::string> env = server.Environment();
  env.push_back(std::string(kPodShotVariable) + "=" + png.string());
  // Runs this same test program with a filter for the one painting test, on the display that the
  // environment names.
  const pid_t child = testkit::Spawn({testkit::SelfPath(), "--gtest_filter=PodViewTest.ChildPaintsTheButtonView"}, env);
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  // The exit code means something only after a normal exit, so a child ended by a signal fails the
  // first half.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks on the screen";
  // A child that skipped its test would also exit with 0. Only the saved picture shows that it got
  // as far as the screen.
  EXPECT_FALSE(QImage(QString::fromStdString(png.string())).isNull());
  std::filesystem::remove(png);
}

}  // namespace
