/*
 * Checks that a combo filled with value "~" display items shows the display texts while its text
 * messages speak in values. Each test builds a combo through Make, which leaves the items unsplit,
 * and then works through ordinary window calls, so the message handlers are what is tested. Text
 * reads what the owner gets and Shown what the user sees; the two differ wherever a pair
 * translates.
 */
#include "shell/controls/edits/style_page_combo.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <memory>

#include "platform/dlg/control_styles.h"
#include "platform/win/windows/window_text.h"
#include "shell/controls/testing/button_window.h"

namespace {

class StylePageComboTest : public testing::Test {
 protected:
  // Adds two full pairs, one plain item and one with an empty display part, so the four items end
  // as three pairs and three listed rows.
  std::unique_ptr<CStylePageCombo> Make(DWORD kind) {
    auto combo =
        std::unique_ptr<CStylePageCombo>(static_cast<CStylePageCombo*>(RUNTIME_CLASS(CStylePageCombo)->CreateObject()));
    EXPECT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | kind, RECT{10, 10, 200, 200}, &parent_, 100));
    combo->AddString(u"normal~Normal");
    combo->AddString(u"bold~Bold");
    combo->AddString(u"inherit");
    combo->AddString(u"lighter~");
    return combo;
  }
  static CString Text(CWnd& window) {
    CString text;
    window.GetWindowText(text);
    return text;
  }
  static CString Shown(CComboBox& combo) {
    QWidget* widget = pl::WidgetOf(combo.m_hWnd);
    auto* box = qobject_cast<QComboBox*>(widget);
    // The window's widget may be the box itself or only contain it. Reading the box directly goes
    // round the translating messages.
    if (!box) box = widget->findChild<QComboBox*>();
    return box ? CString(box->currentText().toStdU16String().c_str()) : CString(u"(no box)");
  }

  controls_test::ParentWindow parent_;
};

TEST_F(StylePageComboTest, ListsDisplayTextsAndReadsTheValueOfTheChosenOne) {
  for (DWORD kind : {CBS_DROPDOWNLIST, CBS_DROPDOWN}) {
    SCOPED_TRACE(kind);
    auto combo = Make(kind);
    EXPECT_EQ(Text(*combo), u"");     // the first question splits the items
    ASSERT_EQ(combo->GetCount(), 3);  // an empty display part leaves the list
    CString item;
    combo->GetLBText(1, item);
    EXPECT_EQ(item, u"Bold");
    combo->GetLBText(2, item);
    EXPECT_EQ(item, u"inherit");
    combo->SetCurSel(1);
    EXPECT_EQ(Text(*combo), u"bold");
    EXPECT_EQ(::GetWindowTextLengthW(combo->m_hWnd), 4);
    combo->SetCurSel(2);
    EXPECT_EQ(Text(*combo), u"inherit");  // a plain item is its own value
    EXPECT_EQ(combo->FindStringExact(-1, u"bold"), 1);
    // The search goes on after index 2 and does not wrap round to Bold at 1.
    EXPECT_EQ(combo->FindStringExact(2, u"bold"), -1);
    EXPECT_EQ(combo->FindStringExact(0, u"Bold"), 1);  // no pair holds it as a value
    EXPECT_EQ(combo->FindStringExact(0, u"BOLD"), -1);
    EXPECT_EQ(combo->FindStringExact(0, u"lighter"), -1);  // maps to "", which no item is
    ASSERT_EQ(combo->Pairs().size(), 3u);
    EXPECT_EQ(combo->Pairs()[2].value, u"lighter");
    EXPECT_EQ(combo->Pairs()[2].display, u"");
  }
}

TEST_F(StylePageComboTest, SettingAValueShowsItsDisplayTextInTheEditField) {
  auto combo = Make(CBS_DROPDOWN);
  struct Case {
    const char16_t* value;
    const char16_t* shown;
  } cases[] = {{u"bold", u"Bold"}, {u"oblique", u"oblique"}, {u"lighter", u""}};
  // bold is held as a value, oblique is in no pair and stays as it is, and lighter has an empty
  // display text.
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.value).toStdString());
    combo->SetWindowText(c.value);
    EXPECT_EQ(Shown(*combo), c.shown);
  }
  combo->SetWindowText(u"bold");
  EXPECT_EQ(Text(*combo), u"bold");

  // A drop-down list has no edit field and keeps its selection.
  auto list = Make(CBS_DROPDOWNLIST);
  // Asking for the text splits the items before a row is chosen.
  EXPECT_EQ(Text(*list), u"");
  list->SetCurSel(0);
  list->SetWindowText(u"bold");
  EXPECT_EQ(list->GetCurSel(), 0);
}

TEST_F(StylePageComboTest, ABufferAsLongAsTheValueGetsAllButItsLastCharacter) {
  auto combo = Make(CBS_DROPDOWNLIST);
  EXPECT_EQ(Text(*combo), u"");
  combo->SetCurSel(0);
  char16_t buffer[8] = u"xxxxxxx";
  // The size of 6 counts the terminator, so five of normal's six letters fit and 5 is returned.
  EXPECT_EQ(combo->SendMessage(WM_GETTEXT, 6, reinterpret_cast<LPARAM>(buffer)), 5);
  EXPECT_EQ(CString(buffer), u"norma");
  // With size 0 not even a terminator is written, so the buffer keeps the earlier text.
  EXPECT_EQ(combo->SendMessage(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_EQ(CString(buffer), u"norma");
}

}  // namespace
