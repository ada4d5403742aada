/*
 * Runs the field checks against real combo and edit controls and compares the messages a user
 * would see. The fixture loads both sources of message text and hooks the message box, so each
 * report lands in boxes_ and types_ instead of on the screen. Check wraps one exchange and ties
 * the thrown failure to the recorded message. The tests then cover the field kinds, filling
 * instead of saving, translated lists, a missing field and colour fields. Global hooks set along
 * the way have to be cleared again, or later tests would inherit them.
 */
#include "styles-ui/fields/css_value_validation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/commands/doc_command_services.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/ddx.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/buttons/color_button.h"
#include "shell/controls/edits/style_page_combo.h"

namespace {

class CSSValueValidationTest : public ConfigurationTest {
 protected:
  // The base set-up runs first; the string file has to be written before LoadStringTables can read
  // it.
  void SetUp() override {
    ConfigurationTest::SetUp();
    WriteShared("Strings/page_workflow.xml", Read(pl::SourceDir() + "/config/Strings/page_workflow.xml"));
    UseResourceLibrary();
    LoadStringTables();
    // Answering IDOK at once keeps a rejected value from stopping the test at a real message box.
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(pl::ToUtf8(request.text));
      types_.push_back(request.type);
      return IDOK;
    });
    owner_ = std::make_unique<dlgtest::Owner>();
    list_.Attach(owner_->Make(u"ComboBox", u"", CBS_DROPDOWN, 3, 100, 120));
    // The two placeholders are real entries on purpose: they show that being listed does not make
    // a "(...)" text acceptable.
    for (const char16_t* entry : {u"bold", u"normal", u"(length)", u"(URL)"}) list_.AddString(entry);
    edit_.Attach(owner_->Make(u"Edit", u"", 0, 1));
  }
  void TearDown() override {
    // The wrappers let go of their handles before the owner goes, so that they do not destroy
    // windows that were made through it.
    edit_.Detach();
    list_.Detach();
    owner_.reset();
    pl::SetMessageBoxHook(nullptr);
    GetDocumentCommandServices().isTranslatableMarkup = nullptr;
    ConfigurationTest::TearDown();
  }

  // The message shown for the text, empty when it was accepted; whether the
  // exchange failed is checked against it.
  std::string Check(const char16_t* text, int kind, bool saving = true) {
    boxes_.clear();
    // The flag is the exchange's direction: TRUE reads the controls back, FALSE fills them.
    CDataExchange exchange(CWnd::FromHandle(owner_->hwnd), saving ? TRUE : FALSE);
    bool failed = false;
    try {
      DDV_CSSValue(&exchange, text, kind, &list_);
    } catch (CUserException*) {
      failed = true;
    }
    // A message without a failure, or a failure without a message, is an error whatever text the
    // caller expects.
    EXPECT_EQ(failed, !boxes_.empty()) << pl::ToUtf8(text);
    return boxes_.empty() ? std::string() : boxes_.front();
  }
  // The expected text comes from the same lookup the code uses, so the cases need not repeat the
  // wording.
  static std::string Numbered(int id, const char* text) {
    CString message;
    return pl::ToUtf8(FormatNumberedString(message, id, CString(pl::FromUtf8(text))).View());
  }
  static std::string WrongForm(const char* text) {
    CString message;
    return pl::ToUtf8(
        FormatLocalizedString(message, u"page props/invalid css/numeric", CString(pl::FromUtf8(text))).View());
  }

  std::unique_ptr<dlgtest::Owner> owner_;
  CComboBox list_;
  CWnd edit_;
  std::vector<std::string> boxes_;
  std::vector<UINT> types_;
};

TEST_F(CSSValueValidationTest, EachKindAcceptsItsTextsAndNamesWhatIsWrong) {
  // Both lookups are checked against literal wording first. The cases below compare two results of
  // the same lookup, which would also agree if the texts had failed to load.
  ASSERT_EQ(Numbered(11201, "x"), "x is not a valid value.") << "the resource library's texts";
  ASSERT_NE(WrongForm("x").find("x cannot be used here"), std::string::npos) << "the string files' text";
  const struct {
    const char16_t* text;
    int kind;
    std::string message;
  } cases[] = {
      {u"12", kCSSFieldKeywordOrNumber, ""},
      {u"-3", kCSSFieldKeywordOrNumber, ""},
      {u"bold", kCSSFieldKeywordOrNumber, ""},
      {u"12px", kCSSFieldKeywordOrNumber, WrongForm("12px")},
      {u"bold", kCSSFieldKeyword, ""},
      {u"12", kCSSFieldKeyword, WrongForm("12")},
      {u"italic", kCSSFieldKeyword, WrongForm("italic")},
      {u"12;", kCSSFieldKeyword, Numbered(11201, "12;")},
      {u"(URL)", kCSSFieldKeyword, Numbered(11237, "(URL)")},
      {u"(URL)", kCSSFieldKeywordOrNumber, Numbered(11237, "(URL)")},
      {u"(length)", kCSSFieldKeywordOrNumber, Numbered(11238, "(length)")},
      {u"images/a b.gif", kCSSFieldURL, ""},
      {u"a)b", kCSSFieldURL, Numbered(11202, "a)b")},
      {u"4", kCSSFieldNumber, ""},
      {u"4em", kCSSFieldNumber, WrongForm("4em")},
      {u"4;", kCSSFieldNumber, Numbered(11201, "4;")},
      {u"1px solid red", kCSSFieldAnyValue, ""},
      {u"1px;", kCSSFieldAnyValue, Numbered(11201, "1px;")},
      {u"", kCSSFieldNumber, ""},
  };
  // The same text can change its answer with the kind: "12" passes as keyword or number but has
  // the wrong form as a keyword alone. "12;" gets the general message instead, because it is no
  // value at all.
  for (const auto& c : cases) EXPECT_EQ(Check(c.text, c.kind), c.message) << pl::ToUtf8(c.text) << " kind " << c.kind;
  // Check clears boxes_ but not types_, so the front is the first box of the whole test.
  EXPECT_TRUE(types_.front() & MB_ICONEXCLAMATION);
}

// Both texts are refused when saving, as the cases above show; here only the direction differs.
TEST_F(CSSValueValidationTest, FillingTheControlsReportsNothing) {
  EXPECT_EQ(Check(u"12px", kCSSFieldKeywordOrNumber, false), "");
  EXPECT_EQ(Check(u"(URL)", kCSSFieldKeyword, false), "");
}

TEST_F(CSSValueValidationTest, TranslatedInterfacesCheckTheDisplayNamesOfListedValues) {
  CStylePageCombo weights;
  ASSERT_TRUE(
      weights.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, RECT{10, 300, 200, 400}, CWnd::FromHandle(owner_->hwnd), 7));
  // An entry holds the value, a tilde and the display name. The page's value is "bold", while a
  // French interface searches for the display form.
  weights.AddString(u"bold~Gras");
  weights.AddString(u"normal~Normal");
  // Static, so that the lambda can read it without a capture and each row can switch the language.
  static const char16_t* language = u"enu";
  GetAppNeighbours().interfaceLanguage = [] { return CString(language); };
  const struct {
    const char16_t* language;
    const char16_t* text;
    int kind;
    std::string message;
  } cases[] = {
      {u"fra", u"bold", kCSSFieldKeyword, ""},
      {u"FRA", u"bold", kCSSFieldKeywordOrNumber, ""},
      {u"fra", u"12", kCSSFieldKeywordOrNumber, ""},
      {u"fra", u"italic", kCSSFieldKeyword, WrongForm("italic")},
      {u"ENU", u"bold", kCSSFieldKeyword, WrongForm("bold")},
      {u"fra", u"bold", kCSSFieldAnyValue, ""},
  };
  // "bold" fails under "ENU" because no conversion is made and the list has no plain "bold" entry.
  // It passes as kCSSFieldAnyValue because that kind never searches the list.
  for (const auto& c : cases) {
    language = c.language;
    boxes_.clear();
    CDataExchange exchange(CWnd::FromHandle(owner_->hwnd), TRUE);
    // The exception is dropped because the recorded message alone tells the outcome here.
    try {
      DDV_CSSValue(&exchange, c.text, c.kind, &weights);
    } catch (CUserException*) {
    }
    EXPECT_EQ(boxes_.empty() ? std::string() : boxes_.front(), c.message)
        << pl::ToUtf8(c.language) << " " << pl::ToUtf8(c.text);
  }
  // The neighbours are global, so the language hook is taken out before the next test.
  GetAppNeighbours().interfaceLanguage = nullptr;
  weights.DestroyWindow();
}

TEST_F(CSSValueValidationTest, KeywordChecksWithoutAFieldAcceptEverything) {
  // "12;" would fail the parser; it passes because a null field is answered before any parsing.
  EXPECT_EQ(CheckKeywordOrValue(u"12;", kCSSFieldKeyword, nullptr), 0);
  EXPECT_EQ(CheckKeywordOrValue(u"normal", kCSSFieldKeyword, &list_), 0);
  EXPECT_EQ(CheckKeywordOrValue(u"normal", kCSSFieldKeyword, &edit_), 1) << "an edit lists nothing";
}

TEST_F(CSSValueValidationTest, ColourFieldsTakeGoodColoursAndPutBackBadOnes) {
  CColorButton swatch;
  CString value;
  CString lastGood = u"#00ff00";
  edit_.SetWindowText(u"FF0000");
  EXPECT_TRUE(ValidateColorField(&edit_, &swatch, value, lastGood, true));
  EXPECT_EQ(value, u"#ff0000");
  EXPECT_EQ(lastGood, u"#ff0000");
  EXPECT_EQ(dlgtest::TextOf(edit_.m_hWnd), u"FF0000") << "the field is not rewritten";
  // The swatch was never given a window, so this also shows that its colour is set without one.
  EXPECT_EQ(swatch.color, RGB(255, 0, 0));

  edit_.SetWindowText(u"no colour");
  EXPECT_FALSE(ValidateColorField(&edit_, &swatch, value, lastGood, true));
  EXPECT_EQ(dlgtest::TextOf(edit_.m_hWnd), u"#ff0000");
  EXPECT_EQ(value, u"#ff0000");
  // Exactly one box: the accepted colour before it reported nothing.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_.front(), "no colour is not a valid color.");

  boxes_.clear();
  GetDocumentCommandServices().isTranslatableMarkup = [](const CString& text) { return text.Left(2) == u"<?"; };
  // The first text passes because the hook claims texts that start with "<?", the second because
  // it is empty.
  for (const char16_t* accepted : {u"<?php echo $c ?>", u""}) {
    edit_.SetWindowText(accepted);
    EXPECT_TRUE(ValidateColorField(&edit_, &swatch, value, lastGood, true)) << pl::ToUtf8(accepted);
    EXPECT_EQ(value, accepted);
    EXPECT_EQ(swatch.color & kNoColorFlag, kNoColorFlag) << "no colour parsed";
  }
  // The translator hook is still set but does not claim this text, so only the report flag lets it
  // through.
  edit_.SetWindowText(u"junk");
  EXPECT_TRUE(ValidateColorField(&edit_, &swatch, value, lastGood, false)) << "unreported, anything goes";
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
