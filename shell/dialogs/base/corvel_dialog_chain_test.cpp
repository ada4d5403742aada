// The dialog base's own decisions on real dialogs: nested modal dialogs
// re-enable only what they disabled, bare product titles show the product
// name, OK commits an open composition before the data exchange, a whole
// long control text is read, and a script's pending callback runs once in
// the first dialog that waits for input.
#include <gtest/gtest.h>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <string>
#include <vector>

#include "foundation/desktop/modal_state.h"
#include "platform/dlg/ddx.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/windows/window_automation.h"
#include "script/runtime/script_test_fixture.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "shell/dialogs/base/dialog_chain.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

constexpr int kEdit = 3111;

// A dialog whose field is read by the data exchange on OK.
class FieldDialog : public CorvelDialog {
 public:
  FieldDialog() : CorvelDialog(3104, nullptr) {}
  void DoDataExchange(CDataExchange* exchange) override { DDX_TextUnicode(exchange, kEdit, field); }
  CString field;
};

class DialogBaseTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(resources_.Loaded()); }
  // Automation functions capture test locals by reference, so the hook is cleared before a later
  // test's dialog could call one whose locals are gone.
  void TearDown() override { pl::SetDialogAutomation(nullptr); }

  dlgtest::TestResources resources_{"base_dialogs.rc"};
};

TEST_F(DialogBaseTest, NestedDialogsReenableOnlyWhatTheyDisabled) {
  CWnd other;
  CWnd alreadyDisabled;
  ASSERT_TRUE(other.CreateEx(0, nullptr, u"other", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  ASSERT_TRUE(alreadyDisabled.CreateEx(0, nullptr, u"off", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  // Disabled before any dialog opens, so the outer dialog finds it off already and must not count
  // it among the windows it turns back on.
  alreadyDisabled.EnableWindow(FALSE);

  HWND outerWindow = nullptr;
  struct Seen {
    bool otherEnabled, outerEnabled;
    CWnd* boxOwner;
  };
  std::vector<Seen> seen;
  // Both flags start at the opposite of what is expected, so an automation function that never ran
  // cannot pass.
  bool outerEnabledAfterInner = false;
  bool otherEnabledAfterInner = true;
  pl::SetDialogAutomation([&](HWND dialog) {
    // The same function serves both dialogs: the first call is the outer one's and opens the inner
    // dialog, whose DoModal calls the function again before returning. By then outerWindow is set,
    // so the else branch runs and the inner dialog's entry becomes seen[0].
    if (!outerWindow) {
      outerWindow = dialog;
      CorvelDialog inner(3101, nullptr);
      EXPECT_EQ(inner.DoModal(), IDOK);
      outerEnabledAfterInner = ::IsWindowEnabled(outerWindow) != FALSE;
      otherEnabledAfterInner = ::IsWindowEnabled(other.m_hWnd) != FALSE;
      // The outer window's own state is already in outerEnabledAfterInner, so this entry carries a
      // fixed true that no expectation reads.
      seen.push_back({::IsWindowEnabled(other.m_hWnd) != FALSE, true, GetDefaultModalOwner()});
    } else {
      seen.push_back(
          {::IsWindowEnabled(other.m_hWnd) != FALSE, ::IsWindowEnabled(outerWindow) != FALSE, GetDefaultModalOwner()});
    }
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  CorvelDialog outer(3101, nullptr);
  EXPECT_EQ(outer.DoModal(), IDOK);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0].otherEnabled);
  EXPECT_FALSE(seen[0].outerEnabled) << "the outer dialog waits while the inner one runs";
  EXPECT_NE(seen[0].boxOwner, nullptr);
  EXPECT_TRUE(outerEnabledAfterInner);
  EXPECT_FALSE(otherEnabledAfterInner) << "the outer dialog still holds it";
  EXPECT_EQ(seen[1].boxOwner, &outer) << "boxes belong to the outer dialog again";
  EXPECT_TRUE(::IsWindowEnabled(other.m_hWnd));
  EXPECT_FALSE(::IsWindowEnabled(alreadyDisabled.m_hWnd)) << "a window no dialog disabled stays as it was";
  EXPECT_EQ(GetDefaultModalOwner(), nullptr);
}

TEST_F(DialogBaseTest, OnlyABareProductWordBecomesTheProductName) {
  // The last two rows differ from the product name by an extra word and by a lower-case first
  // letter, and such captions must stay as they are.
  const struct {
    UINT templateId;
    const char16_t* caption;
  } cases[] = {{3101, u"Quillory"}, {3102, u"Quillory"}, {3103, u"Quillory Extras"}, {3104, u"quillory"}};
  for (const auto& c : cases) {
    CorvelDialog dialog(c.templateId, nullptr);
    // Created modeless: the caption is settled without a modal loop, so no automation is needed,
    // but each pass must destroy its window itself.
    ASSERT_TRUE(dialog.Create(c.templateId, nullptr));
    CString caption;
    GetWindowTextSafe(&dialog, caption);
    EXPECT_EQ(caption, CString(c.caption)) << c.templateId;
    dialog.DestroyWindow();
  }
}

// The composition event carries preedit text and no commit string, so the edit's committed text is
// still "ab" when Enter arrives. If OK read the field without committing first, the result would
// be those two characters instead of the expected four.
TEST_F(DialogBaseTest, EnterCommitsAnOpenCompositionBeforeTheFieldIsRead) {
  FieldDialog dialog;
  pl::SetDialogAutomation([](HWND window) {
    const HWND edit = ::GetDlgItem(window, kEdit);
    ::ShowWindow(window, SW_SHOW);
    ::SetFocus(edit);
    dlgtest::Type(edit, u"ab", window);
    QInputMethodEvent compose(QString::fromStdU16String(u"\u304B\u306A"), {});
    QLineEdit* line = pl::WidgetOf(edit)->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    QApplication::sendEvent(line, &compose);
    // Without a thread object the modal loop does not route keys through
    // the dialog: the test does, then wakes the loop to see the end.
    dlgtest::SendKey(dlgtest::KeyTarget(edit), QEvent::KeyPress, VK_RETURN, Qt::NoModifier, QStringLiteral("\r"));
    dlgtest::Pump(window);
    ::PostMessageW(window, WM_NULL, 0, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.field, CString(u"ab\u304B\u306A"));
}

TEST_F(DialogBaseTest, LongControlTextsAreReadWhole) {
  // The lengths lie just under, at and just over 128 and far beyond it, so a read cut at a fixed
  // buffer or short by its terminator shows up.
  for (const size_t length : {127u, 128u, 129u, 1000u}) {
    FieldDialog dialog;
    ASSERT_TRUE(dialog.Create(3104u, nullptr));
    const std::u16string text(length, u'x');
    const HWND edit = ::GetDlgItem(dialog, kEdit);
    ::SetWindowTextW(edit, text.c_str());
    CString read;
    GetWindowTextSafe(edit, read);
    EXPECT_EQ(static_cast<size_t>(read.GetLength()), length);
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(std::u16string(dialog.field.GetString()), text);
    dialog.DestroyWindow();
  }
  // Starts non-empty so that the check passes only if the call clears it.
  CString none = u"stale";
  // The cast picks the HWND overload; a bare nullptr would fit the CWnd one as well.
  GetWindowTextSafe(static_cast<HWND>(nullptr), none);
  EXPECT_TRUE(none.IsEmpty());
}

// The native function below captures nothing, so it reports through these globals; SetUp resets
// them because they outlive each test.
int g_callbacks = 0;
CorvelDialog* g_currentInCallback = nullptr;

class DialogCallbackTest : public script_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_TRUE(resources_.Loaded());
    g_callbacks = 0;
    g_currentInCallback = nullptr;
    doc_ = NewDocument();
    DefineNative(doc_, "callback", [](JSContext*, unsigned argc, JS::Value* vp) {
      ++g_callbacks;
      g_currentInCallback = GetCurrentDialog();
      JS::CallArgsFromVp(argc, vp).rval().setUndefined();
      // Returning true tells the engine that no exception is pending.
      return true;
    });
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    ScriptTest::TearDown();
  }

  dlgtest::TestResources resources_{"base_dialogs.rc"};
  script_test::TestDocument* doc_ = nullptr;
};

TEST_F(DialogCallbackTest, RunsOnceInTheFirstDialogToWaitAndTheChainUnwinds) {
  CorvelDialog outer(3101, nullptr);
  CorvelDialog* currentInInner = nullptr;
  pl::SetDialogAutomation([&](HWND dialog) {
    // Only the outer dialog opens another one; any later dialog, the nested one below included,
    // just records the current dialog and closes.
    if (dialog == outer.m_hWnd) {
      CorvelDialog inner(3101, nullptr);
      inner.DoModal();
    } else {
      currentInInner = GetCurrentDialog();
    }
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  // Registered before any dialog runs, so outer takes it and becomes current; inner then finds
  // nothing pending.
  SetPendingDialogCallback(doc_->Doc(), u"callback");
  EXPECT_EQ(outer.DoModal(), IDOK);
  EXPECT_EQ(g_callbacks, 1);
  EXPECT_EQ(g_currentInCallback, &outer);
  EXPECT_EQ(currentInInner, &outer) << "the inner dialog took no callback, so the chain stays";
  // Closing the window is not enough to leave the chain: outer stays current while its object
  // lives.
  EXPECT_EQ(GetCurrentDialog(), &outer);

  // A second request made while the outer dialog is current chains a nested
  // one; destroying the nested dialog hands the chain back.
  {
    CorvelDialog nested(3101, nullptr);
    SetPendingDialogCallback(doc_->Doc(), u"callback");
    nested.DoModal();
    EXPECT_EQ(g_callbacks, 2);
    EXPECT_EQ(GetCurrentDialog(), &nested);
    { CorvelDialog bystander(3101, nullptr); }
    EXPECT_EQ(GetCurrentDialog(), &nested) << "a dialog that is not current leaves the chain alone";
  }
  EXPECT_EQ(GetCurrentDialog(), &outer);
}

TEST_F(DialogCallbackTest, AMissingFunctionIsNoError) {
  pl::SetDialogAutomation([](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
  SetPendingDialogCallback(doc_->Doc(), u"noSuchFunction");
  {
    // Scoped so that the dialog is gone, and has left the chain, before the last check.
    CorvelDialog dialog(3101, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(g_callbacks, 0);
  EXPECT_EQ(GetCurrentDialog(), nullptr);
}

}  // namespace
