// The chooser of server items on real windows with the program's template
// and texts, over a list of the test's own (a conferencing server's list is
// reached only through the list's operations): what a listing makes
// current, type-ahead under the virtual clock, opening folders, choosing,
// the look-in box, the preview's three states, a session in the preview
// address kept out of every window text, and a list that cannot log in.
#include "images/chooser/web_item_selector_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "images/chooser/web_item_init_tl_browser.h"
#include "media/browser/tl_browser.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/clock.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

// One node of the invented server tree; a node holds its children by value, so the whole tree
// lives inside the list's root. Each flag or text steers one answer of FakeWebItemList, and the
// defaults describe an ordinary item that has a preview page and can be chosen.
struct FakeItem {
  std::string name;
  bool folder = false;
  std::vector<FakeItem> children;
  bool choosable = true;
  bool previewPage = true;
  std::string summary;  // none when empty
  std::string previewScheme = "http";
};

// Leaves the other fields at their defaults; a test that needs a special item changes the returned
// copy before the list takes it, because the list copies nothing back.
FakeItem Item(const std::string& name, bool folder = false, std::vector<FakeItem> children = {}) {
  FakeItem item;
  item.name = name;
  item.folder = folder;
  item.children = std::move(children);
  return item;
}

// A server's items level by level; every call the dialog makes is counted
// by name.
class FakeWebItemList : public WebItemList {
 public:
  // The root node has no name of its own; GetPath supplies one. The tree must stay unchanged from
  // here on, since path_ points into it.
  explicit FakeWebItemList(std::vector<FakeItem> root) { root_.children = std::move(root); }

  // The call is recorded even when the login fails. A failed login hands over no cookie and does
  // not reach GoHome, so a list that never logged in keeps a count of 0.
  bool Connect(WebItem_InitUI& ui) override {
    calls.push_back("Connect");
    if (!loginWorks) return false;
    ui.SetCookie(u"http://conference.test/", u"SESSION", u"s3cr3t");
    GoHome();
    return true;
  }
  // Zero until GoHome has run once, whatever the root holds, so rows can be listed only after a
  // login.
  int GetCount() override { return listed_ ? static_cast<int>(Level().children.size()) : 0; }
  int GetItemImage(int index) override {
    const FakeItem* item = At(index);
    return item ? (item->folder ? 1078 : 1073) : -1;
  }
  CString GetItemName(int index) override {
    const FakeItem* item = At(index);
    return item ? CString(pl::FromUtf8(item->name)) : CString();
  }
  // The value -1 means no preference; the fill test expects the dialog to fall back to row 0 then.
  int GetDefaultSelection() override { return defaultSelection; }
  // Built from Address like GetItemURI, so the text meant for display carries no session.
  CString GetItemURLText(int index) override {
    const FakeItem* item = At(index);
    return item ? CString(pl::FromUtf8(Address(*item).ToString())) : CString();
  }
  QVVerIR::URI GetItemURI(int index) override {
    const FakeItem* item = At(index);
    return item ? Address(*item) : QVVerIR::URI();
  }
  // The one address with the session in it: for ab at the root it is the item's address with the
  // query session=s3cr3t. The preview test searches the window texts for that value.
  QVVerIR::URI GetPreviewURI(int index) override {
    const FakeItem* item = At(index);
    if (!item) return QVVerIR::URI();
    QVVerIR::URI preview = Address(*item);
    if (item->previewScheme != "http") return QVVerIR::URI(item->previewScheme + ":" + item->name + "@conference.test");
    preview.SetQuery("session=s3cr3t");
    return preview;
  }
  // A folder has no page even though its previewPage flag is true by default.
  bool HasPreviewPage(int index) override {
    const FakeItem* item = At(index);
    return item && !item->folder && item->previewPage;
  }
  // On false the caller's summary is left untouched.
  bool GetItemSummary(int index, CString& summary) override {
    const FakeItem* item = At(index);
    if (!item || item->summary.empty()) return false;
    summary = CString(pl::FromUtf8(item->summary));
    return true;
  }
  bool IsFolder(int index) override {
    const FakeItem* item = At(index);
    return item && item->folder;
  }
  bool CanChoose(int index) override {
    const FakeItem* item = At(index);
    return item && item->choosable;
  }
  // The root comes first, then one entry for each opened folder, so an entry's index is its depth:
  // inside Course the levels are Shared Content (0) and Course (1). GoToDepth takes the same
  // numbers.
  void GetPath(std::vector<CString>& levels) override {
    levels.clear();
    levels.emplace_back(u"Shared Content");
    for (const FakeItem* level : path_) levels.emplace_back(pl::FromUtf8(level->name));
  }
  // Recorded before the checks, so a refused attempt also shows in calls. The name Locked marks a
  // folder that refuses; path_ is then unchanged and the listing stays where it was.
  bool OpenFolder(int index) override {
    calls.push_back("OpenFolder");
    const FakeItem* item = At(index);
    if (!item || !item->folder || item->name == "Locked") return false;
    path_.push_back(item);
    return true;
  }
  // At the root this changes nothing but is still recorded.
  void GoUp() override {
    calls.push_back("GoUp");
    if (!path_.empty()) path_.pop_back();
  }
  // Not recorded, unlike the other moves, so the expected call lists show a login as a plain
  // "Connect".
  void GoHome() override {
    path_.clear();
    listed_ = true;
  }
  // Keeps the first so many opened folders: with Course open, 0 returns to the root and 1 stays in
  // Course. A deeper level is ignored, because resize would otherwise lengthen path_ with null
  // pointers that Level would follow.
  void GoToDepth(int level) override {
    calls.push_back("GoToDepth " + std::to_string(level));
    if (level >= 0 && level < static_cast<int>(path_.size()) + 1) path_.resize(static_cast<size_t>(level));
  }
  // Logs in again as part of the edit, so calls ends with "EditSettings" and then "Connect", and
  // the listing is back at the root if the login works.
  void EditSettings(CWnd*, WebItem_InitUI& ui) override {
    calls.push_back("EditSettings");
    Connect(ui);
  }
  // Compares whole names, case included as CString compares them; of two equal names the first row
  // wins.
  int FindItem(const CString& name) override {
    for (int i = 0; i < GetCount(); ++i)
      if (GetItemName(i) == name) return i;
    return -1;
  }

  bool loginWorks = true;
  int defaultSelection = -1;
  std::vector<std::string> calls;

 private:
  const FakeItem& Level() const { return path_.empty() ? root_ : *path_.back(); }
  // Null for an index outside the current level, -1 included. The item operations rely on this to
  // give an empty or refusing answer when there is no current row. The negative test has to come
  // before the cast to size_t.
  const FakeItem* At(int index) const {
    if (index < 0 || index >= static_cast<int>(Level().children.size())) return nullptr;
    return &Level().children[static_cast<size_t>(index)];
  }
  // Joins the opened folders and the item's name, with a closing slash for a folder: Course at the
  // root ends in /content/Course/, and Minutes inside it in /content/Course/Minutes.
  QVVerIR::URI Address(const FakeItem& item) const {
    std::string path = "/content/";
    for (const FakeItem* level : path_) path += level->name + "/";
    return QVVerIR::URI("http://conference.test" + path + item.name + (item.folder ? "/" : ""));
  }

  FakeItem root_;
  // The opened folders, outermost first, as pointers into root_'s tree; empty means the root
  // level.
  std::vector<const FakeItem*> path_;
  bool listed_ = false;
};

class WebItemChooserTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"WebItemChooser", {"page_dialogs.xml"});
  }
  // The hook set by Choose captures that call's arguments by reference, so it is removed before
  // the base class tears down and cannot run after they are gone.
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    ProgramDialogTest::TearDown();
  }

  // Runs the chooser; the steps run once it waits for input.
  bool Choose(FakeWebItemList& list, const std::function<void(WebItemSelectorDialog&, HWND)>& steps, CString& name,
              QVVerIR::URI& address) {
    // The hook must be in place before ChooseWebItem starts, since that call returns only when the
    // dialog has ended.
    pl::SetDialogAutomation([&](HWND hwnd) {
      auto* dialog = dynamic_cast<WebItemSelectorDialog*>(CWnd::FromHandle(hwnd));
      ASSERT_NE(dialog, nullptr);
      steps(*dialog, hwnd);
      // Steps that leave the dialog open end as a cancel; without this the modal loop would go on
      // waiting. A test that expects true from Choose must therefore end the dialog itself.
      if (!pl::DialogEnded(hwnd)) SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    return ChooseWebItem(nullptr, CString(u"Choose an Item"), &list, name, address);
  }
  static std::u16string Text(HWND dialog, int id) { return dlgtest::TextOf(GetDlgItem(dialog, id)); }
  static bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
  // Negative when the tree has no current row.
  static int CurrentRow(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, WebItemSelectorDialog::kItemTree, kTreeKitGetSelection, 0, 0));
  }
  static int Rows(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, WebItemSelectorDialog::kItemTree, kTreeKitGetCount, 0, 0));
  }
  // Delivers a notification in the form a control uses: id in the low word, code in the high word
  // and the control's window in the last parameter.
  static void TreeNotice(HWND dialog, WORD code) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(WebItemSelectorDialog::kItemTree, code),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, WebItemSelectorDialog::kItemTree)));
    // An ended dialog's loop still has to see its wake-up message.
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  // The row is set before the notice goes out, so the dialog finds the new row when it handles the
  // change.
  static void SelectRow(HWND dialog, int row) {
    SendDlgItemMessageW(dialog, WebItemSelectorDialog::kItemTree, kTreeKitSetSelection, static_cast<WPARAM>(row), 0);
    TreeNotice(dialog, kTreeKitSelectionChanged);
  }
  // A key down on the focused item tree, as the modal loop offers it.
  static bool TreeKey(WebItemSelectorDialog& dialog, HWND hwnd, WPARAM key) {
    const HWND tree = GetDlgItem(hwnd, WebItemSelectorDialog::kItemTree);
    ::SetFocus(tree);
    // The message goes straight to PreTranslateMessage and is not dispatched afterwards, so the
    // tree itself does not see the key. The result tells whether the dialog took it.
    MSG message{tree, WM_KEYDOWN, key, 0, 0, {0, 0}};
    const bool taken = dialog.PreTranslateMessage(&message) != FALSE;
    dlgtest::Pump(hwnd);
    return taken;
  }
  static std::vector<std::u16string> LookIn(HWND dialog) {
    const HWND box = GetDlgItem(dialog, WebItemSelectorDialog::kLookIn);
    std::vector<std::u16string> entries;
    const auto count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      // CB_GETLBTEXTLEN leaves out the closing null, but CB_GETLBTEXT writes one; it lands on the
      // terminator that the string keeps after its last character.
      std::u16string text(static_cast<size_t>(SendMessageW(box, CB_GETLBTEXTLEN, i, 0)), u'\0');
      SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
      entries.push_back(text);
    }
    return entries;
  }

  // Lets the type-ahead test step across the two-second limit with AdvanceTime instead of waiting
  // for it.
  pl::VirtualClock clock_;
};

// The tests count on these rows: 0 Course, 1 abc, 2 ab, 3 Agenda, 4 Locked. With abc ahead of ab,
// the first prefix match and the exact match differ. Put further items at the end, as the preview
// test does, or the row numbers shift.
std::vector<FakeItem> SampleItems() {
  FakeItem summaryOnly = Item("Agenda");
  summaryOnly.previewPage = false;
  summaryOnly.summary = "Agenda of the spring meeting";
  return {Item("Course", true, {Item("Minutes")}), Item("abc"), Item("ab"), summaryOnly, Item("Locked", true)};
}

TEST_F(WebItemChooserTest, AnEmptyListingLeavesNoRowOkDisabledAndTheNoPreviewText) {
  FakeWebItemList list({});
  CString name(u"kept");
  QVVerIR::URI address("http://kept.test/");
  // Shows that the steps really ran; if the dialog ended early, the expectations inside them would
  // be skipped without a failure.
  bool checked = false;
  EXPECT_FALSE(Choose(
      list,
      [&](WebItemSelectorDialog&, HWND dialog) {
        checked = true;
        EXPECT_EQ(Rows(dialog), 0);
        EXPECT_LT(CurrentRow(dialog), 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        EXPECT_TRUE(Shown(dialog, WebItemSelectorDialog::kNoPreview));
        EXPECT_EQ(Text(dialog, WebItemSelectorDialog::kNoPreview), u"No preview available");
        EXPECT_EQ(Text(dialog, WebItemSelectorDialog::kLookInLabel), u"Look &in:");
        EXPECT_EQ(dlgtest::TextOf(dialog), u"Choose an Item");
        // Enter with no row keeps the dialog open.
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_FALSE(pl::DialogEnded(dialog));
      },
      name, address));
  EXPECT_TRUE(checked);
  EXPECT_EQ(name, u"kept") << "a cancelled chooser leaves the answers as they were";
  EXPECT_EQ(address.ToString(), "http://kept.test/");
}

TEST_F(WebItemChooserTest, AFillMakesTheListsDefaultOrElseTheFirstRowCurrent) {
  // With -1 the first row, the folder Course, becomes current; with 2 the list's own choice, the
  // item ab. The two cases also cover both texts of the OK button.
  for (const int preferred : {-1, 2}) {
    FakeWebItemList list(SampleItems());
    list.defaultSelection = preferred;
    CString name;
    QVVerIR::URI address;
    Choose(
        list,
        [&](WebItemSelectorDialog&, HWND dialog) {
          EXPECT_EQ(Rows(dialog), 5);
          EXPECT_EQ(CurrentRow(dialog), preferred < 0 ? 0 : preferred);
          EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
          // A folder offers to open, an item to be chosen.
          EXPECT_EQ(Text(dialog, IDOK), preferred < 0 ? u"&Open" : u"OK");
          EXPECT_EQ(Text(dialog, WebItemSelectorDialog::kAddress),
                    preferred < 0 ? u"http://conference.test/content/Course/" : u"http://conference.test/content/ab");
        },
        name, address);
  }
}

TEST_F(WebItemChooserTest, TypedKeysFindTheExactNameFirstAndAPauseStartsAnew) {
  FakeWebItemList list(SampleItems());
  CString name;
  QVVerIR::URI address;
  Choose(
      list,
      [&](WebItemSelectorDialog& dialog, HWND hwnd) {
        EXPECT_TRUE(TreeKey(dialog, hwnd, 'A'));
        EXPECT_EQ(CurrentRow(hwnd), 1) << "abc, the first that starts with a";
        // One second is within the limit, so the B is added to the A and the text searched for is
        // "ab".
        pl::VirtualClock::AdvanceTime(1000);
        EXPECT_TRUE(TreeKey(dialog, hwnd, 'B'));
        EXPECT_EQ(CurrentRow(hwnd), 2) << "ab is the whole name typed, though abc comes first";
        EXPECT_EQ(Text(hwnd, WebItemSelectorDialog::kAddress), u"http://conference.test/content/ab");
        // Three seconds pass the limit, so the C begins a new text. The Z that follows at the same
        // moment extends it to "cz", which no name starts with, and the current row stays.
        pl::VirtualClock::AdvanceTime(3000);
        EXPECT_TRUE(TreeKey(dialog, hwnd, 'C'));
        EXPECT_EQ(CurrentRow(hwnd), 0) << "after the pause c starts a new text: Course";
        EXPECT_TRUE(TreeKey(dialog, hwnd, 'Z')) << "a key that finds nothing is still taken";
        EXPECT_EQ(CurrentRow(hwnd), 0);
      },
      name, address);

  // No name here equals "ab", so the prefix match has to serve. The X first moves to row 1, so
  // ending on row 0 proves that the later keys moved the selection back.
  FakeWebItemList alone({Item("abc"), Item("xyz")});
  Choose(
      alone,
      [&](WebItemSelectorDialog& dialog, HWND hwnd) {
        TreeKey(dialog, hwnd, 'X');
        pl::VirtualClock::AdvanceTime(3000);
        TreeKey(dialog, hwnd, 'A');
        TreeKey(dialog, hwnd, 'B');
        EXPECT_EQ(CurrentRow(hwnd), 0) << "with only abc, abc";
      },
      name, address);
}

// OK on the current folder must list its content and keep the dialog; a double click on the single
// row inside must end it with that item's name and its address below the folder.
TEST_F(WebItemChooserTest, EnterOpensAFolderAndADoubleClickChoosesAnItem) {
  FakeWebItemList list(SampleItems());
  CString name;
  QVVerIR::URI address;
  const bool chosen = Choose(
      list,
      [&](WebItemSelectorDialog&, HWND dialog) {
        ASSERT_EQ(CurrentRow(dialog), 0);
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        dlgtest::Pump(dialog);
        EXPECT_FALSE(pl::DialogEnded(dialog)) << "Enter on a folder opens it";
        EXPECT_EQ(Rows(dialog), 1);
        EXPECT_EQ(LookIn(dialog), (std::vector<std::u16string>{u"Shared Content", u"Course"}));
        // The look-in box selects the deepest level, here index 1 for Course.
        EXPECT_EQ(SendDlgItemMessageW(dialog, WebItemSelectorDialog::kLookIn, CB_GETCURSEL, 0, 0), 1);
        TreeNotice(dialog, kTreeKitDoubleClick);
        EXPECT_TRUE(pl::DialogEnded(dialog));
      },
      name, address);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(name, u"Minutes");
  EXPECT_EQ(address.ToString(), "http://conference.test/content/Course/Minutes");
}

TEST_F(WebItemChooserTest, TheLookInRootUpFolderAndALockedFolderKeepTheListingRight) {
  FakeWebItemList list(SampleItems());
  CString name;
  QVVerIR::URI address;
  Choose(
      list,
      [&](WebItemSelectorDialog& dialog, HWND hwnd) {
        TreeNotice(hwnd, kTreeKitDoubleClick);
        ASSERT_EQ(Rows(hwnd), 1);
        const HWND box = GetDlgItem(hwnd, WebItemSelectorDialog::kLookIn);
        // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so the test sends that notice itself to
        // play the user's choice.
        SendMessageW(box, CB_SETCURSEL, 0, 0);
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(WebItemSelectorDialog::kLookIn, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(box));
        dlgtest::Pump(hwnd);
        EXPECT_EQ(Rows(hwnd), 5) << "the root entry goes back to the root";
        EXPECT_EQ(LookIn(hwnd), std::vector<std::u16string>{u"Shared Content"});

        TreeNotice(hwnd, kTreeKitDoubleClick);
        ASSERT_EQ(Rows(hwnd), 1);
        EXPECT_TRUE(TreeKey(dialog, hwnd, VK_BACK)) << "Backspace goes up";
        EXPECT_EQ(Rows(hwnd), 5);

        SelectRow(hwnd, 4);
        TreeNotice(hwnd, kTreeKitDoubleClick);
        EXPECT_EQ(Rows(hwnd), 5) << "a folder that will not open leaves the listing";
        EXPECT_EQ(CurrentRow(hwnd), 4);
        EXPECT_FALSE(pl::DialogEnded(hwnd));
      },
      name, address);
  // One entry for each step: login, Course opened, the root picked in the box, Course opened
  // again, Backspace, and last the refused attempt on Locked. An extra or missing call to the list
  // shows here even when the rows look right.
  EXPECT_EQ(list.calls,
            (std::vector<std::string>{"Connect", "OpenFolder", "GoToDepth 0", "OpenFolder", "GoUp", "OpenFolder"}));
}

TEST_F(WebItemChooserTest, ThePreviewShowsAPageASummaryOrNothingAndNeverTheSession) {
  // After SampleItems' five rows, Mail becomes row 5 and Bare row 6.
  std::vector<FakeItem> items = SampleItems();
  FakeItem mail = Item("Mail");
  mail.previewScheme = "mailto";
  mail.summary = "never shown: the view refused the address";
  items.push_back(mail);
  FakeItem bare = Item("Bare");
  bare.choosable = false;
  bare.previewPage = false;
  items.push_back(bare);
  FakeWebItemList list(items);
  CString name;
  QVVerIR::URI address;
  Choose(
      list,
      [&](WebItemSelectorDialog& dialog, HWND hwnd) {
        // Looks at the dialog's own text and at its direct children, which include the address
        // field, the summary and the look-in box; windows deeper down are not visited.
        const auto noSessionShown = [&] {
          for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            EXPECT_EQ(dlgtest::TextOf(child).find(u"s3cr3t"), std::u16string::npos) << GetDlgCtrlID(child);
          EXPECT_EQ(dlgtest::TextOf(hwnd).find(u"s3cr3t"), std::u16string::npos);
        };
        // An item with a page: its preview address holds the session, so this is where a leak into
        // a window text could appear.
        SelectRow(hwnd, 2);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(hwnd, WebItemSelectorDialog::kPreviewView)));
        EXPECT_FALSE(Shown(hwnd, WebItemSelectorDialog::kSummary));
        EXPECT_FALSE(Shown(hwnd, WebItemSelectorDialog::kNoPreview));
        noSessionShown();

        SelectRow(hwnd, 3);
        EXPECT_TRUE(Shown(hwnd, WebItemSelectorDialog::kSummary));
        EXPECT_EQ(Text(hwnd, WebItemSelectorDialog::kSummary), u"Agenda of the spring meeting");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, WebItemSelectorDialog::kPreviewView)));
        EXPECT_FALSE(Shown(hwnd, WebItemSelectorDialog::kNoPreview));

        // Mail claims a page and also has a summary. Its summary must stay hidden, because once
        // the page's address is refused the dialog shows the no-preview text.
        SelectRow(hwnd, 5);
        EXPECT_TRUE(Shown(hwnd, WebItemSelectorDialog::kNoPreview)) << "a refused address is not summarised";
        EXPECT_FALSE(Shown(hwnd, WebItemSelectorDialog::kSummary));

        // Bare has neither page nor summary. OK stays enabled although the list will not let the
        // item be chosen; the refusal comes when OK is pressed.
        SelectRow(hwnd, 6);
        EXPECT_TRUE(Shown(hwnd, WebItemSelectorDialog::kNoPreview));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDOK)));
        SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
        EXPECT_FALSE(pl::DialogEnded(hwnd)) << "an item the list does not let be chosen keeps the dialog";
        // Settings log in again and hand over the cookie once more, so the window texts are
        // searched a second time after the refill.
        dialog.OnSettings();
        noSessionShown();
      },
      name, address);
  EXPECT_EQ(list.calls.back(), "Connect") << "settings initialise the list again";
}

TEST_F(WebItemChooserTest, AListThatCannotLogInCancelsAtOnce) {
  FakeWebItemList list(SampleItems());
  list.loginWorks = false;
  CString name(u"kept");
  QVVerIR::URI address;
  // Must stay false: with a failed login the dialog has to end before it waits for input, so the
  // steps do not run.
  bool waited = false;
  EXPECT_FALSE(Choose(
      list, [&](WebItemSelectorDialog&, HWND) { waited = true; }, name, address));
  EXPECT_FALSE(waited);
  EXPECT_EQ(name, u"kept");
}

// The handler as the dialog runs it, with a notification arriving while it
// works and a list that throws.
void Activate(bool throws, int& worked) {
  // The guard only lowers the count, so the raise belongs directly before it; the early return,
  // the throw and the normal end then all bring the count back.
  ++WebItemSelectorDialog::notifyNesting;
  WebItemSelectorDialog::NotifyNestingGuard guard;
  if (WebItemSelectorDialog::notifyNesting != 1) return;
  ++worked;
  // Arrives while the count is 1 and raises it to 2, so it returns without adding to worked; its
  // guard puts the count back to 1.
  Activate(false, worked);
  if (throws) throw std::runtime_error("item list");
}

// Each outer call works once, so worked goes from 1 to 2 even though the second call throws. A
// count left above 0 would make later activations be ignored.
TEST(WebItemNestingTest, TheCountComesBackOnEveryWayOut) {
  int worked = 0;
  Activate(false, worked);
  EXPECT_EQ(worked, 1);
  EXPECT_EQ(WebItemSelectorDialog::notifyNesting, 0);
  EXPECT_THROW(Activate(true, worked), std::runtime_error);
  EXPECT_EQ(worked, 2);
  EXPECT_EQ(WebItemSelectorDialog::notifyNesting, 0);
}

// Records the cookies its pages were given.
class CookieBrowser : public TLBrowser {
 public:
  void GetSelection(long*, long*) override {}
  void SetSelection(long, long) override {}
  void GetURL(CString&) override {}
  void GetSource(CString&) override {}
  void GetCharset(CString&) override {}
  void GetCodePage(int*) override {}
  // Keeps address, name and value in one line of text, so a single comparison checks all three and
  // their order.
  void SetCookie(const CString& url, const CString& name, const CString& data) override {
    cookies.push_back(pl::ToUtf8((url + u" " + name + u"=" + data).View()));
  }
  void Stop() override {}
  void Refresh() override {}
  void GoHome() override {}
  void Navigate(const CString&, int) override {}
  void DeleteAll() override {}
  void SetSilent(BOOL) override {}
  int GetReadyState() override { return 4; }
  BOOL DrawContent(CDC*, const RECT*) override { return FALSE; }
  std::vector<std::string> cookies;
};

// Connect hands the cookie to whatever WebItem_InitUI it is given; here that object passes it on
// to the browser, and with a null browser the login must still succeed.
TEST(WebItemInitTlBrowserTest, TheListsCookieReachesThePreviewBrowser) {
  CookieBrowser browser;
  WebItem_InitTlBrowser ui(&browser);
  FakeWebItemList list({});
  ASSERT_TRUE(list.Connect(ui));
  EXPECT_EQ(browser.cookies, std::vector<std::string>{"http://conference.test/ SESSION=s3cr3t"});
  WebItem_InitTlBrowser none(nullptr);
  EXPECT_TRUE(list.Connect(none)) << "without a browser the cookie goes nowhere";
}

}  // namespace
