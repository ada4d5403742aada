/*
 * Checks how toolbar markup becomes items and how those items answer afterwards: update masks,
 * attributes, scripts, menu ids, pictures, quoting and the current browser. Most item tests write
 * their markup to a real file through Read, then look at the items and at the boxes collected in
 * Messages(). That message list is shared state and grows until it is cleared, so a test clears it
 * before counting the boxes of one step. The items belong to the fixture's manager and are reached
 * by their position in the markup.
 */
#include <algorithm>
#include <stdexcept>

#include "script/menus/menus_test_fixture.h"
#include "script/menus/toolbars/item_texts.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/runtime/js_interp.h"

namespace {

using menus_test::MenusTest;

// Read builds a new manager from the markup, and CountReports searches the boxes shown since the
// last clear. The toolbar Read returns belongs to manager_, so a second Read in the same test ends
// the life of the first one.
class ToolbarItemsTest : public MenusTest {
 protected:
  // The items of a toolbar "t" holding the markup, read from a real file.
  const JSToolbar& Read(const std::string& items) {
    WriteConfig("Toolbars/items.xml", "<TOOLBARSET><TOOLBAR id=\"t\" label=\"T\">" + items + "</TOOLBAR></TOOLBARSET>");
    manager_ = std::make_unique<JSToolbarManager>();
    manager_->LoadToolbarFiles();
    const JSToolbar* toolbar = manager_->FindToolbar(u"t");
    EXPECT_TRUE(toolbar);
    return *toolbar;
  }
  // Matches part of a text, so an id is searched with its quotes: "both" in quotes does not match
  // a report that merely uses the word.
  int CountReports(const std::string& part) const {
    const auto& m = Messages();
    return static_cast<int>(
        std::count_if(m.begin(), m.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; }));
  }

  // The manager goes first, while what the base fixture set up is still in place.
  void TearDown() override {
    manager_.reset();
    MenusTest::TearDown();
  }

  std::unique_ptr<JSToolbarManager> manager_;
};

// Names are trimmed, compared without regard to case and joined into one mask. An unknown name
// shows a box and counts as onEdit, which is why "sometimes" gives kUpdateOnEdit and one box.
TEST_F(ToolbarItemsTest, UpdateMasks) {
  const struct {
    const char16_t* text;
    DWORD mask;
    // An empty piece counts as an unknown name except after a final comma: "onSelChange," gives no
    // box, but with a doubled or leading comma, or blanks after the last one, the onEdit bit and
    // one box are added. So "onSelChange,,onViewChange" is 2 | 4 | 8.
    int boxes;
  } cases[] = {
      {u"", kUpdateOnEdit, 0},
      {u" onSelChange , onEdit", 6, 0},
      {u"ONSELCHANGE", kUpdateOnSelChange, 0},
      {u"onEveryIdle,onViewChange,onBrowserNavChange", 1 | 8 | 64, 0},
      {u"onLiveDataModeChange", 128, 0},
      {u"onBrowserPageBusyChange,onWorkspaceStateChange,onValidationChange", 128 | 256 | 512, 0},
      {u"onServerModelChange,onCodeViewSyncChange", 16 | 32, 0},
      {u"sometimes", kUpdateOnEdit, 1},
      {u"onSelChange,", kUpdateOnSelChange, 0},
      {u"onSelChange,,onViewChange", 2 | 4 | 8, 1},
      {u",onSelChange", 2 | 4, 1},
      {u"onSelChange,  ", 2 | 4, 1},
  };
  // Bit 128 is shared: onLiveDataModeChange gives it alone, and the row with the page busy,
  // workspace and validation names has it too.
  for (const auto& c : cases) {
    Messages().clear();
    EXPECT_EQ(ParseToolbarUpdateMask(u"item", c.text), c.mask) << api_test::Utf8(c.text);
    EXPECT_EQ(static_cast<int>(Messages().size()), c.boxes) << api_test::Utf8(c.text);
  }
  Messages().clear();
  ParseToolbarUpdateMask(u"fmt", u"often");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Toolbar item fmt: Update frequency often not recognized, assuming onEdit.");
}

// One item per kind or special case, all read in a single pass, so the total at the end also
// proves that no unexpected report was shown.
TEST_F(ToolbarItemsTest, AttributesAndRequiredReports) {
  WriteConfig("Menus/Test/cmd.htm", "<html><head><script>function receiveArguments() {}</script></head></html>");
  const JSToolbar& t = Read(
      "<BUTTON id=\"both\" toolTip=\"t\" image=\"a.gif\" imageWin=\"\" overImageWin=\"over.gif\" "
      "file=\"Menus/Test/cmd.htm\" command=\"record('no')\" enabled=\"true\" checked=\"false\"/>"
      "<CHECKBUTTON id=\"unchecked\" toolTip=\"t\" image=\"a.gif\" command=\"1\"/>"
      "<BUTTON id=\"proxy\" toolTip=\"t\" image=\"a.gif\" executeItem=\"both\"/>"
      "<COLORPICKER id=\"colour\" toolTip=\"t\" command=\"1\" colorRect=\"2 14 18 18\" escape=\"True\" width=\"40\"/>"
      "<EDITCONTROL id=\"e\" toolTip=\"t\" command=\"1\" colorRect=\"3 x 5\" labelStyle=\"BOLD\" "
      "buttonStyle=\"Beveled\" "
      "expand=\"true\" labelPriority=\"3\" executeOnBlur=\"false\" domRequired=\"FALSE\" enabled=\"true\"/>"
      "<MENUBUTTON id=\"m\" toolTip=\"t\" image=\"a.gif\" menuId=\"TLMenu\" buttonGroup=\"g\"/>"
      "<DROPDOWN id=\"d\" toolTip=\"t\" command=\"1\" menuId=\"ignored\"/>"
      "<STATICTEXT label=\"L\" command=\"1\"/>"
      "<SEPARATOR/>");
  // The checks below index up to items[8], so a wrong count has to end the test here.
  ASSERT_EQ(t.items.size(), 9u);
  const JSToolbarItem& both = *t.items[0];
  EXPECT_EQ(both.kind, kToolbarButton);
  // Slashes in a file attribute are stored as backslashes.
  EXPECT_EQ(both.file, u"Menus\\Test\\cmd.htm");
  EXPECT_EQ(both.command, u"") << "with a file the command is not read";
  // The markup says enabled="true", but an item with a file does not keep it; item "e" below has
  // no file and does.
  EXPECT_EQ(both.enabled, u"");
  EXPECT_EQ(both.Image()->Path(), u"a.gif") << "an empty Win form falls back";
  EXPECT_EQ(both.OverImage()->Path(), u"over.gif");
  // A button's main picture is required in any case, the over picture because the markup names
  // one. The disabled picture is not named, so it may be absent.
  EXPECT_TRUE(both.OverImage()->Required());
  EXPECT_FALSE(both.DisabledImage()->Required());
  EXPECT_TRUE(both.Image()->Required());
  EXPECT_EQ(CountReports("\"both\""), 0);
  EXPECT_EQ(CountReports("\"unchecked\": the CHECKBUTTON element needs a checked attribute"), 1);
  EXPECT_EQ(CountReports("\"proxy\""), 0) << "executeItem stands for the command";
  EXPECT_EQ(t.items[2]->executeItem, u"both");

  const JSToolbarItem& colour = *t.items[3];
  ASSERT_TRUE(colour.colorRect);
  // The numbers are taken in the order left, top, right, bottom.
  EXPECT_EQ((std::vector<int>{colour.colorRect->left, colour.colorRect->top, colour.colorRect->right,
                              colour.colorRect->bottom}),
            (std::vector<int>{2, 14, 18, 18}));
  EXPECT_TRUE(colour.escapeCopies);
  EXPECT_EQ(colour.width, 40);
  EXPECT_FALSE(colour.Image()->Required());

  const JSToolbarItem& e = *t.items[4];
  ASSERT_TRUE(e.colorRect);
  // "3 x 5" gives left 3; the 5 after the x is not reached, and the remaining sides stay 0.
  EXPECT_EQ((std::vector<int>{e.colorRect->left, e.colorRect->top, e.colorRect->right, e.colorRect->bottom}),
            (std::vector<int>{3, 0, 0, 0}))
      << "reading stops at the first text that is no number";
  // Style names and true/false values are read in any case: "BOLD", "Beveled" and "FALSE" all
  // count.
  EXPECT_TRUE(e.boldLabel);
  EXPECT_TRUE(e.beveled);
  EXPECT_TRUE(e.expand);
  EXPECT_EQ(e.labelPriority, 3);
  EXPECT_FALSE(e.executeOnBlur);
  // The field holds the opposite of the attribute, so domRequired="FALSE" gives 1.
  EXPECT_EQ(e.noDocumentRequired, 1);
  EXPECT_EQ(e.enabled, u"true");
  EXPECT_EQ(e.alwaysEnabled, 0) << "a toolbar item evaluates even \"true\"";
  // The markup gives no width, so this is the default; the colour picker above sets its own 40.
  EXPECT_EQ(e.width, 100);
  EXPECT_FALSE(t.items[0]->colorRect);

  EXPECT_EQ(t.items[5]->menuId, u"TLMenu");
  EXPECT_EQ(t.items[5]->buttonGroup, u"g");
  // A menu button works without a command, while the dropdown below is reported for its missing
  // file although it has one.
  EXPECT_EQ(CountReports("\"m\": the MENUBUTTON element needs a command"), 0);
  EXPECT_EQ(t.items[6]->menuId, u"") << "only a menu button reads menuId";
  EXPECT_EQ(CountReports("\"d\": the DROPDOWN element needs a file attribute"), 1);
  // With no id to name the item by, the report says <unknown>.
  EXPECT_EQ(CountReports("\"<unknown>\": the STATICTEXT element needs a id attribute"), 1);
  EXPECT_EQ(CountReports("the STATICTEXT element needs a tooltip attribute"), 1);
  EXPECT_EQ(t.items[8]->kind, kToolbarSeparator);
  // The four are the checked attribute of "unchecked", the file of "d", and the id and tooltip of
  // the static text.
  EXPECT_EQ(static_cast<int>(Messages().size()), 4) << "a separator needs neither id nor tooltip";
}

// An item's answers come either from scripts in its attributes or from functions in its file. Both
// ways are checked, together with what happens when the script fails or the function is not there.
TEST_F(ToolbarItemsTest, ShowIfValuesAndMenuIds) {
  // The functions receive the evaluated arguments attribute, so "'on'" arrives as on and showIf
  // answers 'True', while "'off'" gets 'no'.
  WriteConfig("Menus/Test/valued.htm",
              "<html><head><script>function receiveArguments() {}\n"
              "function showIf(a) { return a == 'on' ? 'True' : 'no'; }\n"
              "function getCurrentValue(a) { return 'value of ' + a; }\n"
              "function getMenuID(a) { return 'menu-' + a; }</script></head></html>");
  WriteConfig("Menus/Test/plain.htm", "<html><head><script>function receiveArguments() {}</script></head></html>");
  const JSToolbar& t = Read(
      "<EDITCONTROL id=\"yes\" toolTip=\"t\" command=\"1\" showIf=\"'TRUE'\" contents=\"'x' + 1\"/>"
      "<EDITCONTROL id=\"no\" toolTip=\"t\" command=\"1\" showIf=\"'yes'\"/>"
      "<EDITCONTROL id=\"broken\" toolTip=\"t\" command=\"1\" showIf=\"nothing.here\" contents=\"nothing.there\"/>"
      "<EDITCONTROL id=\"bare\" toolTip=\"t\" command=\"1\"/>"
      "<MENUBUTTON id=\"on\" toolTip=\"t\" image=\"a.gif\" file=\"Menus/Test/valued.htm\" arguments=\"'on'\" "
      "menuId=\"unused\"/>"
      "<MENUBUTTON id=\"off\" toolTip=\"t\" image=\"a.gif\" file=\"Menus/Test/valued.htm\" arguments=\"'off'\"/>"
      "<MENUBUTTON id=\"plain\" toolTip=\"t\" image=\"a.gif\" file=\"Menus/Test/plain.htm\" menuId=\"unused\"/>"
      "<MENUBUTTON id=\"inline\" toolTip=\"t\" image=\"a.gif\" menuId=\"TLInline\"/>");
  ASSERT_EQ(t.items.size(), 8u);
  CorvelDoc* doc = manager_->ParseDocument();
  const bool show = manager_->ShowErrors();
  // Only a result that reads true, in any case, shows the item: 'TRUE' does, 'yes' hides it.
  EXPECT_TRUE(t.items[0]->EvaluateShowIf(doc, show));
  EXPECT_FALSE(t.items[1]->EvaluateShowIf(doc, show));
  // Cleared so that the count below covers this one evaluation. A showIf that fails hides the
  // item, unlike one that is absent.
  Messages().clear();
  EXPECT_FALSE(t.items[2]->EvaluateShowIf(doc, show));
  ASSERT_EQ(Messages().size(), 1u) << "a failing script is shown once";
  EXPECT_NE(Messages()[0].find("nothing"), std::string::npos) << Messages()[0];
  EXPECT_TRUE(t.items[3]->EvaluateShowIf(doc, show)) << "no script: shown";

  // The contents script is what gives an item a current value; 'x' + 1 is evaluated to x1.
  EXPECT_TRUE(t.items[0]->HasCurrentValue(doc));
  EXPECT_EQ(t.items[0]->GetCurrentValue(doc, show), u"x1");
  EXPECT_FALSE(t.items[3]->HasCurrentValue(doc));
  EXPECT_EQ(t.items[3]->GetCurrentValue(doc, show), u"");
  Messages().clear();
  EXPECT_EQ(t.items[2]->GetCurrentValue(doc, show), u"") << "a failing value script gives the empty value";
  EXPECT_EQ(Messages().size(), 1u);

  EXPECT_TRUE(t.items[4]->EvaluateShowIf(doc, show));
  EXPECT_FALSE(t.items[5]->EvaluateShowIf(doc, show));
  EXPECT_TRUE(t.items[6]->EvaluateShowIf(doc, show)) << "a file without showIf shows the item";
  // For an item with a file, having getCurrentValue in that file decides, so the plain file has no
  // value.
  EXPECT_TRUE(t.items[4]->HasCurrentValue(doc));
  EXPECT_EQ(t.items[4]->GetCurrentValue(doc, show), u"value of on");
  EXPECT_FALSE(t.items[6]->HasCurrentValue(doc));
  // The file's getMenuID wins over the menuId attribute. Once there is a file the attribute is not
  // used as a fallback either, as "plain" shows; it counts only for an item without a file.
  EXPECT_EQ(t.items[4]->GetMenuId(show), u"menu-on");
  EXPECT_EQ(t.items[6]->GetMenuId(show), u"") << "a file without getMenuID names no menu";
  EXPECT_EQ(t.items[7]->GetMenuId(show), u"TLInline");
}

// A missing picture is reported at the first request for it, and the failure is remembered until
// the path changes.
TEST_F(ToolbarItemsTest, ImagesReportedOnceWhenFirstNeeded) {
  const JSToolbar& t = Read(
      "<BUTTON id=\"noImage\" toolTip=\"t\" command=\"1\"/>"
      "<BUTTON id=\"lost\" toolTip=\"t\" command=\"1\" image=\"Toolbars/missing.gif\" disabledImage=\"gone.gif\"/>");
  EXPECT_EQ(Messages().size(), 0u) << "pictures are not looked at while reading";
  EXPECT_EQ(t.items[0]->GetImage(), nullptr);
  // Asked a second time on purpose: the count below must still be 1.
  EXPECT_EQ(t.items[0]->GetImage(), nullptr);
  EXPECT_EQ(CountReports("\"noImage\": the BUTTON element needs a image attribute"), 1);
  EXPECT_EQ(t.items[1]->GetImage(), nullptr);
  EXPECT_EQ(t.items[1]->GetDisabledImage(), nullptr);
  EXPECT_EQ(t.items[1]->GetOverImage(), nullptr) << "an empty optional picture is not reported";
  EXPECT_EQ(CountReports("\"lost\": the BUTTON element's image file \"Toolbars/missing.gif\" cannot be read"), 1);
  EXPECT_EQ(CountReports("disabledImage file \"gone.gif\""), 1);
  // One for "noImage" and two for "lost", whose main and disabled pictures are both missing.
  EXPECT_EQ(Messages().size(), 3u);
  // The attribute name matches in any case. The label call after it names no picture and must
  // leave the path set here alone, as the last check shows.
  t.items[1]->SetImageAttribute(u"DISABLEDIMAGE", u"still-gone.gif");
  t.items[1]->SetImageAttribute(u"label", u"nothing");
  EXPECT_EQ(t.items[1]->GetDisabledImage(), nullptr);
  EXPECT_EQ(CountReports("still-gone.gif"), 1) << "a new path is tried again";
  EXPECT_EQ(t.items[1]->DisabledImage()->Path(), u"still-gone.gif");
}

}  // namespace

namespace {

// Quotes are removed only as a matching pair: 'a" and a lone ' stay as they are, while '' becomes
// empty. Inside a pair, an escaped quote loses its backslash.
TEST(ToolbarItemTexts, UnquotingAndTypedComboText) {
  const struct {
    const char16_t* text;
    const char16_t* unquoted;
  } cases[] = {
      {u"'Times'", u"Times"},
      {u"\"Times\"", u"Times"},
      {u"'a\"", u"'a\""},
      {u"'", u"'"},
      {u"''", u""},
      {u"'it\\'s'", u"it's"},
      {u"\"say \\\"hi\\\"\"", u"say \"hi\""},
      {u"plain", u"plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(UnquoteScriptValue(c.text), c.unquoted) << api_test::Utf8(c.text);
  // The apostrophe becomes an escaped double quote, so it cannot end the single-quoted text around
  // it.
  EXPECT_EQ(QuoteTypedComboText(u"O'Neil"), u"'O\\\"Neil'");
  // The typed text a\'b turns into a\\\"b between the quotes. Escaping in the other order would
  // double the backslash put before the quote as well and leave that quote bare.
  EXPECT_EQ(QuoteTypedComboText(u"a\\'b"), u"'a\\\\\\\"b'") << "the backslash is escaped before anything else";
  // The round trip is not exact: the apostrophe comes back as a double quote.
  EXPECT_EQ(UnquoteScriptValue(QuoteTypedComboText(u"O'Neil")), u"O\"Neil");
}

}  // namespace

namespace {

// A handler that throws leaves the browser current before it current again,
// and scopes nest.
TEST_F(ToolbarItemsTest, TheBrowserScopeRestoresTheFormerBrowserWhateverTheHandlerDoes) {
  // Made-up addresses that the test compares but never follows.
  auto* outer = reinterpret_cast<TLBrowser*>(0x1000);
  auto* inner = reinterpret_cast<TLBrowser*>(0x2000);
  // Run with no browser and with one current beforehand, since either must come back.
  for (TLBrowser* before : {static_cast<TLBrowser*>(nullptr), outer}) {
    SetJSCurrentBrowser(before);
    try {
      ToolbarBrowserScope scope(inner);
      EXPECT_EQ(GetJSCurrentBrowser(), inner);
      {
        ToolbarBrowserScope nested(outer);
        // Changing the browser inside the scope makes sure its end restores the remembered one
        // rather than leaving what is current.
        SetJSCurrentBrowser(nullptr);
      }
      EXPECT_EQ(GetJSCurrentBrowser(), inner) << "the nested scope put back its own former browser";
      // Leaves the outer scope by unwinding, so the check after the catch sees what its destructor
      // restored.
      throw std::runtime_error("handler failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(GetJSCurrentBrowser(), before);
  }
  // The current browser outlives the test, so the made-up address must not stay behind for later
  // ones.
  SetJSCurrentBrowser(nullptr);
}

}  // namespace
