// The list properties and spelling dialogs on real windows with the
// program's templates: the styles and counts they show and store, the
// controls a list kind leaves usable, and the answers and buttons of the
// spelling question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/small/list_properties_dialog.h"
#include "dialogs/small/spelling_dialog.h"
#include "dialogs/small/spelling_prompt.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/spelling/spelling_dialog.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_pos.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

// Fixture that drives a modal dialog from an automation callback. The callback runs while the
// dialog is open, so tests copy what they see into locals and check it after the dialog has
// returned.
class SmallDialogsTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"SmallDialogs", {"shell.xml"});
    // Answers message boxes with OK so that none can block a test, and counts them for the test
    // that expects a refusal.
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest&) {
      ++boxes_;
      return IDOK;
    });
  }
  void TearDown() override {
    // Both hooks are set outside the fixture object, and the message box hook captures this, so
    // they must be gone before the fixture is.
    pl::SetMessageBoxHook(nullptr);
    pl::SetDialogAutomation(nullptr);
    ProgramDialogTest::TearDown();
  }

  // Builds the message a real control sends its parent: id in the low word, notification code in
  // the high word, and the control's handle as lParam.
  static void Notify(HWND dialog, int id, WORD code) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  static void Click(HWND dialog, int id) {
    Notify(dialog, id, BN_CLICKED);
    // A click on a closing button ends the dialog, so messages are pumped only while it is still
    // running.
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  static std::u16string Text(HWND dialog, int id) { return dlgtest::TextOf(GetDlgItem(dialog, id)); }
  // The numbered text of the combo box's selected entry.
  static int ChosenStyle(HWND dialog, int id) {
    // CB_GETCURSEL is negative when nothing is selected, which comes back as -1. Otherwise the
    // entry's item data is the number the tests compare, such as 10085 for a circle.
    const LRESULT index = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    return index < 0 ? -1 : static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, index, 0));
  }
  static void ChooseKind(HWND dialog, int tag) {
    const HWND kinds = GetDlgItem(dialog, CorvelTagPPListGeneral::kKind);
    const auto count = SendMessageW(kinds, CB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index)
      if (SendMessageW(kinds, CB_GETITEMDATA, index, 0) == tag) SendMessageW(kinds, CB_SETCURSEL, index, 0);
    // CB_SETCURSEL sends no notification of its own, so the dialog learns of the new kind only
    // through this one. If no entry carries the tag, the selection stays as it was and the
    // notification goes out all the same.
    Notify(dialog, CorvelTagPPListGeneral::kKind, CBN_SELCHANGE);
  }
  int boxes_ = 0;

  static std::u16string Value(const AttrList& attrs, int id) {
    const char16_t* value = AttrList::GetStringValue(&attrs, id, nullptr);
    return value ? value : u"<none>";
  }
};

// A list run with the attributes, freed with the test.
struct ListRunForTest {
  // The dialog receives a pointer to this run, so tests declare it before the dialog and it is
  // destroyed after it.
  ListRunForTest(int tag, std::initializer_list<std::pair<int, const char16_t*>> attrs) {
    run.tag = tag;
    run.attrs.Init();
    for (const auto& [id, value] : attrs) run.attrs.SetStringValue(id, value);
  }
  ~ListRunForTest() { run.attrs.Free(); }
  Run run{};
};

TEST_F(SmallDialogsTest, ListStylesAreFoundWhateverTheirCaseAndCountsShowAsWholeNumbers) {
  // Bullet names match in whatever case, but for numbered lists case is the meaning: "i" gives
  // 10057 and "I" gives 10056. Unknown names still select an entry, 10086 for "star" and 10054 for
  // "q". A start of "3x" shows as 3.
  const struct {
    int tag;
    const char16_t* type;
    const char16_t* start;
    int style;
    std::u16string shownStart;
  } cases[] = {
      {TAG_UL, u"Circle", nullptr, 10085, u""}, {TAG_UL, u"SQUARE", nullptr, 10088, u""},
      {TAG_UL, u"star", nullptr, 10086, u""},   {TAG_OL, u"i", u"3x", 10057, u"3"},
      {TAG_OL, u"I", u"12", 10056, u"12"},      {TAG_OL, u"q", nullptr, 10054, u""},
  };
  for (const auto& c : cases) {
    ListRunForTest list(c.tag, {{ATTR_TYPE, c.type}});
    // Rows with a null start leave the attribute out altogether, and the box must then be empty.
    if (c.start) list.run.attrs.SetStringValue(ATTR_START, c.start);
    AttrList item{};
    int style = 0;
    std::u16string start;
    bool startEnabled = false;
    pl::SetDialogAutomation([&](HWND dialog) {
      style = ChosenStyle(dialog, CorvelTagPPListGeneral::kListStyle);
      start = Text(dialog, CorvelTagPPListGeneral::kStart);
      startEnabled = IsWindowEnabled(GetDlgItem(dialog, CorvelTagPPListGeneral::kStart));
      // Typing the count again stores the number it reads as.
      SetDlgItemTextW(dialog, CorvelTagPPListGeneral::kStart, u"3x");
      Click(dialog, IDOK);
    });
    // TAG_LI as the item tag opens the dialog on an item as well as its list. Without a callback
    // the results are read from the dialog itself.
    CorvelTagPPListGeneral dialog(&list.run, nullptr, nullptr, nullptr, TAG_LI, item, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(style, c.style) << pl::ToUtf8(c.type);
    EXPECT_EQ(start, c.shownStart) << pl::ToUtf8(c.type);
    EXPECT_EQ(startEnabled, c.tag == TAG_OL);
    // The count is typed into the box even where it is disabled, yet a bulleted list must come
    // back without a start.
    EXPECT_EQ(Value(dialog.ListAttributes(), ATTR_START), c.tag == TAG_OL ? u"3" : u"<none>");
  }
}

TEST_F(SmallDialogsTest, AnotherListKindDropsTheStylesAndCountsAndDirLeavesNothingElseUsable) {
  // The class attribute has nothing to do with the kind of list, so it is the one that must
  // survive the change, while type and start go.
  ListRunForTest list(TAG_OL, {{ATTR_TYPE, u"a"}, {ATTR_START, u"4"}, {ATTR_CLASS, u"keep"}});
  AttrList item{};
  item.SetStringValue(ATTR_TYPE, u"A");
  item.SetStringValue(ATTR_VALUE, u"7");
  std::vector<int> usableUnderDir;
  int callbacks = 0;
  pl::SetDialogAutomation([&](HWND dialog) {
    EXPECT_EQ(ChosenStyle(dialog, CorvelTagPPListGeneral::kItemStyle), 10052);
    EXPECT_EQ(Text(dialog, CorvelTagPPListGeneral::kReset), u"7");
    // The directory kind is only a stop on the way: the controls it leaves usable are noted, then
    // the bulleted kind is chosen and confirmed, so the result comes from the last choice.
    ChooseKind(dialog, TAG_DIR);
    for (const int id : {CorvelTagPPListGeneral::kListStyle, CorvelTagPPListGeneral::kItemStyle,
                         CorvelTagPPListGeneral::kStart, CorvelTagPPListGeneral::kReset,
                         CorvelTagPPListGeneral::kListStyleLabel, CorvelTagPPListGeneral::kItemStyleLabel,
                         CorvelTagPPListGeneral::kStartLabel, CorvelTagPPListGeneral::kResetLabel})
      if (IsWindowEnabled(GetDlgItem(dialog, id))) usableUnderDir.push_back(id);
    ChooseKind(dialog, TAG_UL);
    Click(dialog, IDOK);
  });
  // The callback is a plain function pointer, so the lambda may capture nothing and reaches its
  // counter through the user data.
  CorvelTagPPListGeneral dialog(
      &list.run, nullptr, [](CorvelTagPPListGeneral&, void* count) { ++*static_cast<int*>(count); }, &callbacks, TAG_LI,
      item, nullptr);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // The item's list is freed before the results are read, because the dialog hands back lists of
  // its own.
  item.Free();
  EXPECT_TRUE(usableUnderDir.empty());
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(dialog.ListTag(), TAG_UL);
  EXPECT_EQ(Value(dialog.ListAttributes(), ATTR_TYPE), u"<none>");
  EXPECT_EQ(Value(dialog.ListAttributes(), ATTR_START), u"<none>");
  EXPECT_EQ(Value(dialog.ListAttributes(), ATTR_CLASS), u"keep");
  EXPECT_EQ(Value(dialog.ItemAttributes(), ATTR_TYPE), u"<none>");
  EXPECT_EQ(Value(dialog.ItemAttributes(), ATTR_VALUE), u"<none>");
}

TEST_F(SmallDialogsTest, AListWithoutAnItemHidesTheItemControlsAndCancelKeepsTheOpenedLists) {
  ListRunForTest list(TAG_OL, {{ATTR_START, u"2"}});
  AttrList item{};
  bool itemShown = true;
  pl::SetDialogAutomation([&](HWND dialog) {
    itemShown = IsWindowVisible(GetDlgItem(dialog, CorvelTagPPListGeneral::kItemStyle)) ||
                IsWindowVisible(GetDlgItem(dialog, CorvelTagPPListGeneral::kReset));
    // Emptying the box before Cancel gives the dialog an edit to throw away; the start must still
    // read 2 afterwards.
    SetDlgItemTextW(dialog, CorvelTagPPListGeneral::kStart, u"");
    Click(dialog, IDCANCEL);
  });
  // Passing the list's own tag in place of TAG_LI is what tells the dialog there is no item.
  CorvelTagPPListGeneral dialog(&list.run, nullptr, nullptr, nullptr, TAG_OL, item, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_FALSE(itemShown);
  EXPECT_EQ(Value(dialog.ListAttributes(), ATTR_START), u"2");
}

// A snapshot of the spelling dialog, needed because its windows no longer exist when the
// expectations run.
struct SpellingView {
  std::u16string word;
  std::u16string edit;
  int listed = 0;
  bool changeEnabled = false;
  bool changeAllEnabled = false;
  UINT defaultButton = 0;
};

SpellingView ReadSpellingDialog(HWND dialog) {
  SpellingView view;
  view.word = dlgtest::TextOf(GetDlgItem(dialog, CorvelSpellingDialog::kWord));
  view.edit = dlgtest::TextOf(GetDlgItem(dialog, CorvelSpellingDialog::kReplacement));
  view.listed = static_cast<int>(SendDlgItemMessageW(dialog, CorvelSpellingDialog::kSuggestions, LB_GETCOUNT, 0, 0));
  view.changeEnabled = IsWindowEnabled(GetDlgItem(dialog, CorvelSpellingDialog::kChange));
  view.changeAllEnabled = IsWindowEnabled(GetDlgItem(dialog, CorvelSpellingDialog::kChangeAll));
  // DM_GETDEFID returns the button id in the low word and a flag in the high word, so only the low
  // word may be compared.
  view.defaultButton = LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0));
  return view;
}

TEST_F(SmallDialogsTest, SpellingWithoutSuggestionsOffersNoChangeAndTheWordItselfMakesIgnoreTheDefault) {
  CorvelSpellingDialog dialog(nullptr);
  SpellingView empty, same, other;
  // The same open dialog is read three times: as it comes up with no suggestions, with the
  // misspelt word itself typed in, and with a different word. Setting the text notifies the dialog
  // at once, so each reading already shows the new button states.
  pl::SetDialogAutomation([&](HWND window) {
    empty = ReadSpellingDialog(window);
    SetDlgItemTextW(window, CorvelSpellingDialog::kReplacement, u"wrod");
    same = ReadSpellingDialog(window);
    SetDlgItemTextW(window, CorvelSpellingDialog::kReplacement, u"word");
    other = ReadSpellingDialog(window);
    Click(window, CorvelSpellingDialog::kChange);
  });
  EXPECT_EQ(dialog.AskAboutWord(nullptr, u"wrod", u"Not in dictionary:", nullptr, u"", u""), kSpellingChange);
  EXPECT_EQ(empty.word, u"wrod");
  EXPECT_EQ(empty.listed, 0);
  EXPECT_EQ(empty.edit, u"");
  EXPECT_FALSE(empty.changeEnabled);
  EXPECT_FALSE(same.changeEnabled);
  EXPECT_FALSE(same.changeAllEnabled);
  // IDOK is the Ignore button here, not a confirmation, so Enter on an unchanged word skips it.
  EXPECT_EQ(same.defaultButton, static_cast<UINT>(IDOK));
  EXPECT_TRUE(other.changeEnabled);
  EXPECT_EQ(other.defaultButton, static_cast<UINT>(CorvelSpellingDialog::kChange));
  EXPECT_EQ(dialog.GetReplacement(), CString(u"word"));
}

TEST_F(SmallDialogsTest, EverySpellingButtonReachesTheCheckAsItsAnswer) {
  const struct {
    int button;
    int answer;
  } cases[] = {
      {CorvelSpellingDialog::kChange, kSpellingChange},
      {IDCANCEL, kSpellingCancel},
      {IDOK, kSpellingIgnoreOnce},
      {CorvelSpellingDialog::kIgnoreAll, kSpellingIgnoreAll},
      {CorvelSpellingDialog::kAddToPersonal, kSpellingAddToPersonal},
      {CorvelSpellingDialog::kChangeAll, kSpellingChangeAll},
      {CorvelSpellingDialog::kAlwaysChange, kSpellingAlwaysChange},
  };
  // Suggestions are strings that each end in a zero, closed by one more. The literal's own
  // terminator supplies the last zero, so this holds two entries.
  const char16_t suggestions[] = u"word\0ward\0";
  for (const auto& c : cases) {
    // A new prompt for each button keeps one answer from showing up in the next case.
    std::unique_ptr<ISpellingDialog> prompt = MakeProgramSpellingDialog();
    SpellingView shown;
    bool recognised = false;
    pl::SetDialogAutomation([&](HWND window) {
      shown = ReadSpellingDialog(window);
      // The window has to be recognised while it is open, as its handle means nothing later.
      recognised = IsProgramSpellingDialog(CWnd::FromHandle(window));
      Click(window, c.button);
    });
    // The two last arguments are the marks around the word: the box shows them with the
    // suggestion, and the replacement comes back without them. That replacement is checked for
    // every button, Cancel and Ignore included.
    EXPECT_EQ(prompt->Run(nullptr, u"wrod", u"Not in dictionary:", suggestions, u"\"", u"\""), c.answer);
    EXPECT_TRUE(recognised);
    EXPECT_EQ(shown.listed, 2);
    EXPECT_EQ(shown.edit, u"\"word\"") << "the first suggestion, inside the word's marks";
    EXPECT_EQ(prompt->GetReplacement(), CString(u"word")) << "the marks are the check's own";
  }
  EXPECT_FALSE(IsProgramSpellingDialog(nullptr));
}

TEST_F(SmallDialogsTest, TheSpellingDialogReopensWhereTheUserMovedItAndRefusesLongReplacements) {
  CorvelSpellingDialog dialog(nullptr);
  RECT second{};
  bool longRefused = false;
  pl::SetDialogAutomation([&](HWND window) {
    // With SWP_NOSIZE the zero width and height are ignored, so only the position changes.
    SetWindowPos(window, nullptr, 240, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dlgtest::Pump(window);
    Click(window, IDOK);
  });
  // The same dialog object asks twice, and it is this object that carries the position over to the
  // second question.
  dialog.AskAboutWord(nullptr, u"teh", u"", u"the\0", u"", u"");
  pl::SetDialogAutomation([&](HWND window) {
    GetWindowRect(window, &second);
    const std::u16string tooLong(60, u'x');
    SetDlgItemTextW(window, CorvelSpellingDialog::kReplacement, tooLong.c_str());
    Click(window, CorvelSpellingDialog::kChangeAll);
    // Still being open after Change All shows the 60 characters were refused; the Cancel that
    // follows is then needed to end the modal loop.
    longRefused = !pl::DialogEnded(window);
    Click(window, IDCANCEL);
  });
  EXPECT_EQ(dialog.AskAboutWord(nullptr, u"wrod", u"", nullptr, u"", u""), kSpellingCancel);
  EXPECT_EQ(second.left, 240);
  EXPECT_EQ(second.top, 170);
  EXPECT_TRUE(longRefused);
  EXPECT_EQ(boxes_, 1) << "the refusal is told";
}

}  // namespace
