// The head pane on a real window over real pages on the offscreen
// platform: its icons, deleting with the keys and what stays selected, a
// key that is not an edit, the rows of a narrow pane, and an element cut
// and pasted back through the clipboard.
#include "engine/view/head/corvel_header_view.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/document/commands/clipboard_formats.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/drop/drop_services_double.h"
#include "engine/view/head/head_elements.h"
#include "engine/view/services/view_services_double.h"
#include "foundation/files/file_url_paths.h"
#include "images/store/url_object_store.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/windows/window_automation.h"

namespace {

// A selection made somewhere else, as the selection manager hands it on.
class SelectionElsewhere : public ICorvelSelection {
 public:
  explicit SelectionElsewhere(const RunRange& range) : range_(range) {}
  // Writes through the three pointers unchecked, so a caller has to pass real addresses. The
  // window is null, since no window made this selection.
  HRESULT Get(DWORD* kind, RunRange* range, HWND* window) const override {
    *kind = 1;
    *range = range_;
    *window = nullptr;
    return S_OK;
  }
  HRESULT GetEffective(DWORD* kind, RunRange* range, HWND* window) const override { return Get(kind, range, window); }
  // Fails without writing the out parameter, so a caller must test the result before using the
  // pointer.
  HRESULT GetProvider(ICorvelSelectionProvider**) const override { return E_FAIL; }

 private:
  RunRange range_;
};

// Shows the scroll step the pane sets.
class ProbedHeaderView : public CorvelHeaderView {
 public:
  SIZE LineStep() const { return m_lineDev; }
};

// Each test gets its own document, folder, frame and beep count. The members are destroyed in
// reverse order after the destructor body has run, so the windows go while doc_ is still alive,
// and doc_ goes before services_.
class HeaderViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  HeaderViewTest() {
    frame_ = new CFrameWnd;
    frame_->Create(nullptr, u"page", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 300});
    // The hook captures this fixture, so it must be taken out before the fixture is gone; the
    // destructor does that first.
    pl::SetMessageBeepHook([this](UINT) { ++beeps_; });
  }
  ~HeaderViewTest() override {
    pl::SetMessageBeepHook(nullptr);
    frame_->DestroyWindow();
    // Handles what the destroyed window left in the queue while the members are still there.
    PumpUntilIdle();
  }

  // Writes a page around the given head, opens it and puts a pane 400 by 60 over it. A failed
  // ASSERT returns from this method only, and the test that called it goes on.
  void Open(const std::string& head) {
    ASSERT_TRUE(doc_.OnOpenDocument(files_.Write("head.html", "<html><head>" + head + "</head><body>x</body></html>")));
    view_ = new ProbedHeaderView;
    CCreateContext context;
    context.m_pCurrentDoc = &doc_;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 60}, frame_, 1, &context));
    view_->SetDocument(&doc_);
    view_->Rebuild();
  }
  // Presses the left button at the middle of the element's rectangle. SendMessage returns after
  // the press is handled, so the selection can be checked on the next line. The rectangle is used
  // as client coordinates, which fits a pane that is not scrolled.
  void Click(int index) {
    const RECT r = view_->GetElement(index)->GetRect();
    view_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  int KindOf(int index) const { return ClassifyHeadElement(view_->GetElement(index)->startRun); }

  DocumentTestServices services_;
  ScratchFolder files_{"header_view"};
  CZCorvelDoc doc_;
  CFrameWnd* frame_;
  ProbedHeaderView* view_ = nullptr;
  int beeps_ = 0;
};

TEST_F(HeaderViewTest, TitleRefreshAndKeywordsShowTheirIcons) {
  // The capitals in Refresh and Keywords check that the values are compared without regard to
  // case.
  Open("<title>T</title><meta http-equiv=\"Refresh\" content=\"5\"><meta name=\"Keywords\" content=\"k\">");
  ASSERT_EQ(view_->ElementCount(), 3);
  EXPECT_EQ(KindOf(0), kHeadTitle);
  EXPECT_EQ(KindOf(1), kHeadMetaRefresh);
  EXPECT_EQ(KindOf(2), kHeadMetaKeywords);
  EXPECT_NE(view_->GetElement(0)->icon, view_->GetElement(1)->icon) << "one icon per kind";
}

TEST_F(HeaderViewTest, DeletingTheLastSelectsTheNewLastAndTheOnlyLeavesNone) {
  Open("<title>T</title><meta name=\"a\" content=\"1\"><meta name=\"b\" content=\"2\">");
  Click(2);
  ASSERT_EQ(view_->GetSelectedElement(), view_->GetElement(2));
  // The selected index is 2 and two elements remain, so the selection moves to min(2, 1) = 1.
  view_->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  ASSERT_EQ(view_->ElementCount(), 2);
  EXPECT_EQ(view_->GetSelectedElement(), view_->GetElement(1));
  // Characters 8 and 127 delete as the Delete key does. The first removes element 1 and selects
  // element 0, the second removes that one and leaves the pane empty.
  view_->SendMessage(WM_CHAR, 8, 0);
  view_->SendMessage(WM_CHAR, 127, 0);
  EXPECT_EQ(view_->ElementCount(), 0);
  EXPECT_EQ(view_->GetSelectedElement(), nullptr);
  // The count of 1 after this also shows that the three deletions before it were silent.
  view_->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(beeps_, 1) << "nothing selected to delete";
}

TEST_F(HeaderViewTest, AKeyThatIsNoEditBeepsAndDeletesNothing) {
  Open("<title>T</title>");
  Click(0);
  // The full stop has code 46, the same number as VK_DELETE, so a character must not be read as a
  // key code.
  view_->SendMessage(WM_CHAR, '.', 0);
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(view_->ElementCount(), 1);
  EXPECT_EQ(view_->GetSelectedElement(), view_->GetElement(0));
}

TEST_F(HeaderViewTest, ANarrowPaneWrapsItsRowsAndScrollsBy26) {
  Open("<title>T</title><meta name=\"a\"><meta name=\"b\"><meta name=\"c\">");
  // At this width two icons share a row. With icons 28 wide, for example, the third would need 74
  // + 28 + 2 = 104.
  view_->MoveWindow(0, 0, 100, 40);
  ASSERT_EQ(view_->ElementCount(), 4);
  EXPECT_EQ(view_->GetElement(1)->y, 6);
  EXPECT_EQ(view_->GetElement(2)->y, 6 + 18 + 8);
  EXPECT_EQ(view_->GetTotalLogicalSize().cy, 6 + 18 + 8 + 18 + 6);
  // One step is a row and its gap, 18 + 8.
  EXPECT_EQ(view_->LineStep().cy, 26);
}

TEST_F(HeaderViewTest, AnElementCutAndPastedComesBackThroughTheClipboard) {
  Open("<title>T</title><meta name=\"a\" content=\"1\"><base href=\"/\">");
  Click(0);
  view_->SendMessage(WM_COMMAND, kCutCommand, 0);
  ASSERT_EQ(view_->ElementCount(), 2);
  EXPECT_NE(KindOf(0), kHeadTitle);
  Click(1);
  view_->SendMessage(WM_COMMAND, kPasteCommand, 0);
  ASSERT_EQ(view_->ElementCount(), 3);
  // Counts the titles instead of looking at one index, so the test does not fix where the paste
  // puts the element.
  int titles = 0;
  for (int i = 0; i < view_->ElementCount(); ++i) titles += KindOf(i) == kHeadTitle ? 1 : 0;
  EXPECT_EQ(titles, 1);
}

TEST_F(HeaderViewTest, TheHeadIsAProviderAndFollowsSelectionsInTheHead) {
  // Set up before Open, so that the view is created with these services in place. As a local it
  // dies before the fixture's destructor runs, which is why the test destroys the view itself at
  // the end.
  ViewServicesDouble program;
  Open("<title>T</title><meta name=\"keywords\" content=\"a\">");
  ProbedHeaderView* view = view_;
  ASSERT_TRUE(view->IsRegisteredProvider());
  ASSERT_EQ(view->ElementCount(), 2);

  // A click selects the element, which is what the view answers.
  Click(1);
  DWORD kind = 0;
  RunRange answered;
  HWND window = nullptr;
  ASSERT_EQ(view->QuerySelection(&kind, &answered, &window), S_OK);
  RunRange meta;
  view->GetElement(1)->GetRange(meta);
  EXPECT_EQ(answered.start.run, meta.start.run);
  EXPECT_EQ(window, view->m_hWnd);

  // A selection made elsewhere in the head selects its element; one in the
  // body leaves none selected.
  RunRange title;
  view->GetElement(0)->GetRange(title);
  SelectionElsewhere inHead(title);
  view->SelectionChanged(kSelectionUpdated, &inHead);
  EXPECT_EQ(view->GetSelectedElement(), view->GetElement(0));
  RunRange body;
  // A span from the body run to itself stands for a selection that no head element contains.
  body.SetRunSpan(doc_.GetBodyRun(), doc_.GetBodyRun());
  SelectionElsewhere inBody(body);
  view->SelectionChanged(kSelectionUpdated, &inBody);
  EXPECT_EQ(view->GetSelectedElement(), nullptr);
  // The view leaves the selection manager before the program does.
  view_->DestroyWindow();
  view_ = nullptr;
}

TEST_F(HeaderViewTest, CustomTagsShowUnderTheVisualAidsThatAreOn) {
  ViewServicesDouble program;
  Open("<title>T</title>");
  EXPECT_EQ(view_->GetVisualAidFlags(), 0x405001U) << "the shipped preference word";
  // 4096 is 0x1000, one of the bits of 0x405001. The next call already answers with it, without a
  // rebuild in between.
  program.SetString(u"Invisibles Defaults", u"Show", u"4096");
  EXPECT_EQ(view_->GetVisualAidFlags(), 4096U);
  // Show still holds 4096 here, so this switch outweighs the stored word.
  program.SetString(u"Invisibles Defaults", u"Visible", u"FALSE");
  EXPECT_EQ(view_->GetVisualAidFlags(), 0U) << "visual aids off";
  view_->DestroyWindow();
  view_ = nullptr;
}

TEST_F(HeaderViewTest, ACustomHeadTagShowsTheIconItsSpecificationNames) {
  CorvelURLObjectStore store;
  // The store is a local registered by address, so it has to be taken out again before the test
  // returns.
  SetURLObjectStore(&store);
  const int tag = TagNameToId(u"zqheadicon", false);
  CString folder;
  PathToFileURL(CString(pl::FromUtf8(std::string(pl::SourceDir()) + "/samples/site/images/").c_str()).GetString(),
                folder);
  // The first folder names no real place, so the picture has to come from the second one. The icon
  // is checked below for the size given here, 20 by 14. The table is shared by the process, hence
  // RemoveAll at the end.
  GetThirdPartyTagTable().Enter(new ThirdPartyTagEntry(0, tag, kSpecHeadModel, FALSE, FALSE, FALSE, FALSE, TRUE,
                                                       u"file:///nowhere/", folder, u"logo.gif", 20, 14, INVALID_TAG_ID,
                                                       u""));
  Open("<title>T</title><zqheadicon>");
  ::Run* title = view_->GetElement(0)->startRun;
  ::Run* custom = nullptr;
  for (::Run* run = doc_.GetHeadRun()->FirstChildRaw(); run; run = run->NextRaw()) {
    if (run->IsTagged() && run->tag == tag) custom = run;
  }
  ASSERT_NE(custom, nullptr);
  CResourceBitmap* icon = view_->GetElementIcon(custom);
  ASSERT_NE(icon, nullptr);
  // The custom tag has no kind of its own and classifies as kHeadOther, so this rules out the
  // general icon.
  EXPECT_NE(icon, view_->GetKindIcon(ClassifyHeadElement(custom)))
      << "the specification's picture, from its second folder";
  EXPECT_EQ(icon->width, 20);
  EXPECT_EQ(icon->height, 14);
  EXPECT_EQ(view_->GetElementIcon(custom), icon) << "kept by tag";
  EXPECT_EQ(view_->GetElementIcon(title), view_->GetKindIcon(kHeadTitle));
  view_->DestroyWindow();
  view_ = nullptr;
  GetThirdPartyTagTable().RemoveAll();
  SetURLObjectStore(nullptr);
}

TEST_F(HeaderViewTest, ADropGoesBeforeOrAfterTheNearestElement) {
  Open("<meta name=\"a\" content=\"1\"><meta name=\"b\" content=\"2\">");
  ASSERT_EQ(view_->ElementCount(), 2);
  const RECT first = view_->GetElement(0)->GetRect();
  const RECT second = view_->GetElement(1)->GetRect();
  COleDataObject nothing;
  // No key held means a move and Ctrl a copy. One pixel inside the left edge is before the middle,
  // so the drop index is the element's own.
  EXPECT_EQ(view_->OnDragEnter(&nothing, 0, CPoint(first.left + 1, first.top + 2)), DROPEFFECT_MOVE);
  EXPECT_EQ(view_->GetDropIndex(), 0) << "left of the first element's middle";
  // Past the middle of the last element the index is 1 + 1 = 2, which equals the element count and
  // means the end.
  EXPECT_EQ(view_->OnDragOver(&nothing, MK_CONTROL, CPoint(second.right - 1, second.top + 2)), DROPEFFECT_COPY);
  EXPECT_EQ(view_->GetDropIndex(), 2) << "right of the last element's middle";
  view_->OnDragLeave();

  {
    // A drag of the program's that refuses drops is refused here too.
    DropServicesDouble drops;
    drops.ownDrag = true;
    drops.source.refusesDrop = true;
    EXPECT_EQ(view_->OnDragEnter(&nothing, 0, CPoint(first.left + 1, first.top + 2)), DROPEFFECT_NONE);
    EXPECT_EQ(view_->OnDragOver(&nothing, MK_CONTROL, CPoint(second.right - 1, second.top + 2)), DROPEFFECT_NONE);
    // The answer changes without a new OnDragEnter, so the refusal has to be asked for again on
    // each OnDragOver.
    drops.source.refusesDrop = false;
    EXPECT_EQ(view_->OnDragOver(&nothing, MK_CONTROL, CPoint(second.right - 1, second.top + 2)), DROPEFFECT_COPY);
    view_->OnDragLeave();
  }

  // Markup of the program's own drag, dropped after the last element.
  const std::u16string markup = u"<meta name=\"c\" content=\"3\">";
  DataObject dragged;
  // The terminating null is counted too: 27 characters and the null make 28 * 2 = 56 bytes.
  dragged.SetBytes(GetClipboardFormats().markupUnicode, markup.c_str(), (markup.size() + 1) * sizeof(char16_t));
  COleDataObject dropped;
  dropped.Attach(&dragged);
  EXPECT_TRUE(view_->OnDrop(&dropped, DROPEFFECT_COPY, CPoint(second.right - 1, second.top + 2)));
  view_->Rebuild();
  ASSERT_EQ(view_->ElementCount(), 3);
  CString name;
  // Element 2 being c shows that the drop landed at the end and not in front of a or b.
  view_->GetElement(2)->startRun->GetAttributeInto(ATTR_NAME, u"", name, false);
  EXPECT_EQ(name, CString(u"c"));
}

}  // namespace
