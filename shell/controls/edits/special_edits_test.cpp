/*
 * Drives three special edits (the tree's inline editor, the completing edit and the view edit)
 * with toolkit key and input-method events and window messages, then checks text, selection,
 * clipboard, commands and painted pixels. Chord and Compose send an event to the widget that takes
 * the edit's keys and pump until idle, so its effects are in place when they return. Holder stands
 * in as the parent and logs the commands it gets, while the fixture counts beeps through a hook.
 * Several tests first show that an input works on an ordinary field before checking that it is
 * stopped elsewhere.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/drawing/app_colors.h"
#include "platform/afx/routed_pump.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_beep.h"
#include "shell/controls/edits/edit_inline_tree.h"
#include "shell/controls/edits/quicken_edit.h"
#include "shell/controls/edits/view_edit.h"
#include "shell/controls/services/theme_drawing.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/scratch_bitmaps.h"

namespace {

// A window the edits sit in, keeping the commands they send it.
class Holder : public CWnd {
 public:
  // The extra style bits give the window a state that a test can watch changing.
  explicit Holder(CWnd* parent, DWORD style = 0) {
    CreateEx(0, nullptr, u"holder", WS_CHILD | WS_VISIBLE | style, 0, 0, 300, 100, parent->m_hWnd, nullptr);
  }
  // Destroyed here and not in the base destructor, while the commands list is still alive for
  // whatever the closing children send.
  ~Holder() override { DestroyWindow(); }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back({wParam, lParam});
    // TRUE marks the command as handled, so it goes no further.
    return TRUE;
  }
  std::vector<std::pair<WPARAM, LPARAM>> commands;
};

// A key pressed and let go with the modifiers held, as the toolkit gives it.
void Chord(HWND edit, int vk, Qt::KeyboardModifiers held, const QString& text = {}) {
  QWidget* target = dlgtest::KeyTarget(edit);
  std::vector<int> modifierKeys;
  if (held & Qt::ControlModifier) modifierKeys.push_back(Qt::Key_Control);
  if (held & Qt::ShiftModifier) modifierKeys.push_back(Qt::Key_Shift);
  // Modifiers go down as keys of their own before the main key and come up after it, as on a
  // keyboard; the main key's event also carries them as flags.
  for (int key : modifierKeys) {
    QKeyEvent down(QEvent::KeyPress, key, held);
    QApplication::sendEvent(target, &down);
  }
  PumpRoutedUntilIdle();
  QKeyEvent press(QEvent::KeyPress, vk, held, text);
  QApplication::sendEvent(target, &press);
  PumpRoutedUntilIdle();
  QKeyEvent release(QEvent::KeyRelease, vk, held, text);
  QApplication::sendEvent(target, &release);
  for (int key : modifierKeys) {
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
  }
  PumpRoutedUntilIdle();
}

void Compose(HWND edit, const QString& preedit, const QString& commit = {}) {
  // A preedit string alone leaves the composition open; an empty preedit with a commit string ends
  // it and inserts the text.
  QInputMethodEvent event(preedit, {});
  if (!commit.isEmpty()) event.setCommitString(commit);
  QApplication::sendEvent(dlgtest::KeyTarget(edit), &event);
  PumpRoutedUntilIdle();
}

CString TextOf(CWnd& window) {
  CString text;
  window.GetWindowText(text);
  return text;
}

class SpecialEditsTest : public testing::Test {
 protected:
  void SetUp() override {
    pl::SetMessageBeepHook([this](UINT) { ++beeps; });
    pl::RegisterDialogClasses();
  }
  // The hook captures this fixture, so it must be gone before the fixture is.
  void TearDown() override { pl::SetMessageBeepHook(nullptr); }

  controls_test::ParentWindow top;
  int beeps = 0;
};

TEST_F(SpecialEditsTest, ComposingInATreeItemsEditorLiftsTheTreesStyleBitAndRestoresIt) {
  // With the bit set, composing must clear it and then put it back. With the bit clear, the end of
  // composing must not set it.
  for (DWORD treeStyle : {DWORD{2}, DWORD{0}}) {
    SCOPED_TRACE(treeStyle);
    // Bit 1 is a bystander that must survive: the style bits start as 3 in the first round and 1
    // in the second.
    Holder tree(&top, treeStyle | 1);
    CEditInlineTree editor(15, 2);
    ASSERT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, RECT{4, 4, 120, 24}, &tree, 10315));
    editor.SetWindowText(u"name");
    editor.SetFocus();
    // The caret goes behind the four letters, so the composed character is appended to them.
    editor.SetSel(4, 4);
    Compose(editor.m_hWnd, u"k"_qs);
    EXPECT_EQ(editor.isComposing, 1);
    EXPECT_EQ(tree.GetStyle() & 3, 1u);  // lifted while composing, the other bit kept
    // A second preedit arrives while the bit is already lifted. Were the style remembered anew
    // here, the original bit would be lost and the last check would fail.
    Compose(editor.m_hWnd, u"ka"_qs);
    EXPECT_EQ(tree.GetStyle() & 3, 1u);
    Compose(editor.m_hWnd, {}, QString(QChar(0x304B)));
    EXPECT_EQ(editor.isComposing, 0);
    EXPECT_EQ(tree.GetStyle() & 3, treeStyle | 1);
    EXPECT_EQ(TextOf(editor), CString(u"name\u304B"));
  }
}

// Completion from a list of names: the first that starts with what was typed.
CString FirstStartingWith(const CString& typed, void* context) {
  // The order of the list decides between several matches, and case is ignored. Empty text is
  // ruled out because every name would match it.
  for (const CString& name : *static_cast<std::vector<CString>*>(context))
    if (name.Left(typed.GetLength()).CompareNoCase(typed) == 0 && !typed.IsEmpty()) return name;
  // Empty tells CQuickenEdit to leave the text and selection alone.
  return CString();
}

TEST_F(SpecialEditsTest, CompletionSelectsTheCompletedTailButNeverOnBackspace) {
  Holder holder(&top);
  std::vector<CString> fonts{u"Arial", u"Courier New", u"Verdana"};
  CQuickenEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{4, 4, 200, 24}, &holder, 11));
  edit.SetCompletion(&FirstStartingWith, &fonts);
  edit.SetFocus();
  struct Step {
    int key;  // typed character, or VK_BACK
    const char16_t* text;
    int selStart, selEnd;
  } steps[] = {
      {'C', u"Courier New", 1, 11},
      {'o', u"Courier New", 2, 11},
      {VK_BACK, u"Co", 2, 2},  // the selected tail goes, nothing is completed
      {'x', u"Cox", 3, 3},     // no completion: text and selection stay
  };
  // The steps build on each other. 'C' leaves "ourier New" selected, so 'o' replaces that tail,
  // giving "Co", which completes again with 2 to 11 selected. Backspace then deletes just the
  // tail.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    if (s.key == VK_BACK)
      dlgtest::PressKey(edit.m_hWnd, VK_BACK);
    else
      dlgtest::Type(edit.m_hWnd, std::u16string(1, static_cast<char16_t>(s.key)));
    PumpRoutedUntilIdle();
    EXPECT_EQ(TextOf(edit), CString(s.text));
    // Starting from -1, a GetSel that wrote nothing would fail the checks.
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, s.selStart);
    EXPECT_EQ(end, s.selEnd);
  }
  // A null context turns completion off.
  edit.SetCompletion(&FirstStartingWith, nullptr);
  edit.SetWindowText(u"");
  // "V" would become "Verdana" if completion were still on, as the function itself is kept.
  dlgtest::Type(edit.m_hWnd, u"V");
  EXPECT_EQ(TextOf(edit), CString(u"V"));
}

TEST_F(SpecialEditsTest, EnterAndEscapeBecomeCommandsForTheParent) {
  Holder holder(&top);
  CViewEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{4, 4, 200, 24}, &holder, 42));
  edit.SetFocus();
  Chord(edit.m_hWnd, Qt::Key_Return, Qt::NoModifier, u"\r"_qs);
  Chord(edit.m_hWnd, Qt::Key_Escape, Qt::NoModifier);
  std::vector<std::pair<WPARAM, LPARAM>> keys;  // beside the edit's own notifications
  for (const auto& command : holder.commands)
    if (command.second == 42) keys.push_back(command);
  EXPECT_EQ(keys, (std::vector<std::pair<WPARAM, LPARAM>>{{kViewEditEnter, 42}, {kViewEditEscape, 42}}));
  EXPECT_EQ(TextOf(edit), CString());  // the keys never reached the field
}

TEST_F(SpecialEditsTest, APasswordFieldGivesItsTextAwayOnNoPath) {
  Holder holder(&top);
  CViewEdit plain, secret;
  // Set before the window exists; the check of the mask character shows that creation took it
  // over.
  secret.SetBlockCopy(1);
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{4, 4, 200, 24}, &holder, 1));
  ASSERT_TRUE(secret.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{4, 30, 200, 50}, &holder, 2));
  plain.SetWindowText(u"open");
  secret.SetWindowText(u"hunter2");
  EXPECT_EQ(secret.SendMessage(EM_GETPASSWORDCHAR), u'*');  // masked
  QClipboard* clipboard = QApplication::clipboard();

  // Ctrl+C copies from a plain field, so the key path is real.
  plain.SetFocus();
  plain.SetSel(0, -1);
  // The text is the control character the chord yields, numbered by the letter's place in the
  // alphabet: 3 for C, 24 for X and 22 for V below.
  Chord(plain.m_hWnd, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
  EXPECT_EQ(clipboard->text(), "open");
  EXPECT_EQ(beeps, 0);

  // A marker: any path that copied or cut would replace it.
  clipboard->setText("before");
  secret.SetFocus();
  struct Path {
    const char* name;
    std::function<void()> act;
    // The four key chords are refused with one beep each; the two messages and the menu are
    // refused silently.
    int beeps;
  } paths[] = {
      {"Ctrl+C", [&] { Chord(secret.m_hWnd, Qt::Key_C, Qt::ControlModifier, QString(QChar(3))); }, 1},
      {"Ctrl+X", [&] { Chord(secret.m_hWnd, Qt::Key_X, Qt::ControlModifier, QString(QChar(24))); }, 1},
      {"Ctrl+Insert", [&] { Chord(secret.m_hWnd, Qt::Key_Insert, Qt::ControlModifier); }, 1},
      {"Shift+Delete", [&] { Chord(secret.m_hWnd, Qt::Key_Delete, Qt::ShiftModifier); }, 1},
      {"WM_COPY", [&] { secret.SendMessage(WM_COPY); }, 0},
      {"WM_CUT", [&] { secret.SendMessage(WM_CUT); }, 0},
      {"context menu",
       [&] {
         auto* line = qobject_cast<QLineEdit*>(dlgtest::KeyTarget(secret.m_hWnd));
         // A failed assertion leaves just this lambda, so the loop still goes on to the checks
         // after it.
         ASSERT_TRUE(line);
         // The caller owns the menu that Qt creates here.
         std::unique_ptr<QMenu> menu(line->createStandardContextMenu());
         for (QAction* action : menu->actions())
           if (action->isEnabled()) action->trigger();  // whatever the menu lets the user do
       },
       0},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    // Set anew for each path, since one that deletes the text would leave the next with nothing to
    // copy.
    secret.SetWindowText(u"hunter2");
    secret.SetSel(0, -1);
    // The counter runs on through the whole test, so each path is judged by the difference.
    const int before = beeps;
    p.act();
    EXPECT_EQ(clipboard->text(), "before");
    EXPECT_EQ(beeps - before, p.beeps);
  }
  // Pasting still works.
  secret.SetWindowText(u"");
  clipboard->setText("pasted");
  Chord(secret.m_hWnd, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
  EXPECT_EQ(TextOf(secret), CString(u"pasted"));
}

TEST_F(SpecialEditsTest, AFlatBorderIsDrawnAroundTheField) {
  Holder holder(&top);
  CViewEdit edit;
  edit.SetDrawBorder(1);
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{4, 4, 44, 24}, &holder, 3));
  // The odd grey marks pixels nobody painted. The field is 40 by 20, which leaves room around it
  // for the border.
  controls_test::Canvas canvas(60, 40, RGB(9, 9, 9));
  ::SetViewportOrgEx(canvas.dc.m_hDC, 5, 5, nullptr);
  // With the origin moved, the field's corner lies at 5, 5 on the canvas. Without that shift the
  // border lines above and left of the field would fall outside the bitmap.
  edit.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc.m_hDC));
  ::SetViewportOrgEx(canvas.dc.m_hDC, 0, 0, nullptr);
  EXPECT_EQ(canvas.At(5 + 10, 5 - 1), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);  // above the field
  EXPECT_EQ(canvas.At(5 - 1, 5 + 10), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);  // left of it
  EXPECT_EQ(canvas.At(5 + 10, 5 - 2), GetAppColor(1) & 0xFFFFFF);             // the shadow line outside
  EXPECT_EQ(canvas.At(5 - 2, 5 + 10), GetAppColor(1) & 0xFFFFFF);
  // The field covers rows 5 to 24, so row 25 is the first below it.
  EXPECT_EQ(canvas.At(5 + 10, 5 + 20), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);  // below it
  EXPECT_EQ(canvas.At(5 + 40, 5 + 10), RGB(9, 9, 9));                          // enabled: no right line

  // Under an active theme the themed field stands instead, border or not.
  ThemeBinding themed;
  themed.isAppThemed = []() -> BOOL { return TRUE; };
  // Set together with isAppThemed to make the theme count as active.
  themed.allSevenBound = true;
  SetThemeBinding(themed);
  controls_test::Canvas field(60, 40, RGB(9, 9, 9));
  ::SetViewportOrgEx(field.dc.m_hDC, 5, 5, nullptr);
  EXPECT_EQ(edit.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(field.dc.m_hDC)), TRUE);
  ::SetViewportOrgEx(field.dc.m_hDC, 0, 0, nullptr);
  // Put back at once, so that nothing later in the run draws as themed.
  SetThemeBinding({});
  const COLORREF frame = ThemeGetColors()[kThemeDarkWorkspace] & 0xFFFFFF;
  // The field spans 5 to 45 across and 5 to 25 down. Widened, the frame spans 4 to 47 and 3 to 26
  // with the far edges excluded, so its lines lie in columns 4 and 46 and rows 3 and 25.
  EXPECT_EQ(field.At(5 - 1, 5 + 10), frame);   // widened by 1 at the left
  EXPECT_EQ(field.At(5 + 10, 5 - 2), frame);   // by 2 at the top
  EXPECT_EQ(field.At(5 + 41, 5 + 10), frame);  // by 2 at the right
  EXPECT_EQ(field.At(5 + 10, 5 + 20), frame);  // by 1 at the bottom
  EXPECT_EQ(field.At(5 + 10, 5 + 10), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
}

}  // namespace
