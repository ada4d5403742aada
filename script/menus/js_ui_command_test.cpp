/*
 * Checks the command class against pages written to the configuration folder and inline scripts
 * run in the current document. Each test builds commands by setting their public fields, then
 * compares return values with the messages, recorded calls and host state that the fixture
 * exposes. The cases pin down the exact-text rules for enabled and checked, the sharing of one
 * open page, the passing of arguments, and what a script failure leaves behind.
 */
#include "script/menus/js_ui_command.h"

#include "platform/win/input/input_state.h"
#include "platform/win/input/window_input.h"
#include "script/menus/menus_test_fixture.h"
#include "script/runtime/js_document_scope.h"

namespace {

using menus_test::MenusTest;

// The script is inserted as it is, so it must not contain a closing script tag.
std::string Page(const std::string& script) {
  return "<html><head><script>" + script + "</script></head><body></body></html>";
}

class UICommandTest : public MenusTest {
 protected:
  // A command of the command file Menus/Test/<name>.htm holding the script.
  JSUICommand FileCommand(const std::string& name, const std::string& script) {
    // Give each script in a test its own name: LoadDocument returns the cached page for a path it
    // already knows, so a second script under the same name would not be read.
    WriteConfig("Menus/Test/" + name + ".htm", Page(script));
    JSUICommand command;
    command.file = CString(pl::FromUtf8("Menus\\Test\\" + name + ".htm").c_str());
    command.id = u"item";
    return command;
  }
};

TEST_F(UICommandTest, EnabledAnswers) {
  JSUICommand plain = FileCommand("plain", "function receiveArguments() {}");
  EXPECT_EQ(plain.CanAcceptCommand(nullptr, true), 1) << "no canAcceptCommand: enabled";

  WriteConfig("Commands/Tidy.htm", Page("function receiveArguments() {}"));
  JSUICommand folder;
  folder.fromCommandFolder = 1;
  folder.file = u"Tidy.htm";
  // The 0 also shows that the page was found, because a command whose document cannot be loaded
  // answers 1.
  EXPECT_EQ(folder.CanAcceptCommand(nullptr, true), 0) << "a command-folder command needs an editor frame";
  host_.editorFrame = true;
  EXPECT_EQ(folder.CanAcceptCommand(nullptr, true), 1);
  host_.framesetView = true;
  EXPECT_EQ(folder.CanAcceptCommand(nullptr, true), 0);

  JSUICommand asks = FileCommand("asks", "function canAcceptCommand(a) { return a == 'yes'; }");
  // The inner quotes belong to the script: the call becomes canAcceptCommand('yes'), and without
  // them yes would be an undefined variable.
  asks.arguments = u"'yes'";
  EXPECT_EQ(asks.CanAcceptCommand(nullptr, true), 1);
  asks.arguments = u"'no'";
  EXPECT_EQ(asks.CanAcceptCommand(nullptr, true), 0);
  EXPECT_TRUE(asks.Run(nullptr, true, nullptr));
  EXPECT_EQ(asks.CanAcceptCommand(nullptr, true), 0) << "a run lets the scope go; the function is still found";

  CorvelDoc* context = current_;
  const struct {
    const char16_t* script;
    // Only a value whose text is exactly "false" disables, so 'False' and the empty values stay
    // enabled while 1 == 2 does not. The quoted 'true' takes the evaluating path, since SetEnabled
    // matches only the bare word.
    int enabled;
  } inline_cases[] = {{u"'False'", 1}, {u"'false'", 0}, {u"1 == 2", 0}, {u"''", 1}, {u"", 1}, {u"'true'", 1}};
  for (const auto& c : inline_cases) {
    JSUICommand command;
    command.id = u"inline";
    command.SetEnabled(c.script);
    EXPECT_EQ(command.CanAcceptCommand(context, true), c.enabled) << api_test::Utf8(c.script);
  }
  JSUICommand always;
  always.SetEnabled(u"TRUE");
  EXPECT_EQ(always.alwaysEnabled, 1);
  // None of the answers above, the disabled ones included, may have put up a message.
  EXPECT_TRUE(Messages().empty());
}

TEST_F(UICommandTest, AnEnabledTestThatFailsBreaksTheCommandOnlyWhenErrorsShow) {
  CorvelDoc* context = current_;
  JSUICommand command;
  command.id = u"bad";
  command.SetEnabled(u"noSuchFunction()");
  command.command = u"var ran = 1;";
  EXPECT_EQ(command.CanAcceptCommand(context, false), 0);
  EXPECT_EQ(command.broken, 0);
  // Counted after the silent query, so whatever that one added does not disturb the difference
  // checked below.
  const size_t shownByTheRuntime = Messages().size();
  EXPECT_EQ(command.CanAcceptCommand(context, true), 0);
  EXPECT_EQ(command.broken, 1);
  ASSERT_EQ(Messages().size(), shownByTheRuntime + 2) << "the runtime's report, then the command's";
  EXPECT_NE(Messages().back().find("bad enabled"), std::string::npos) << Messages().back();
  EXPECT_EQ(command.CanAcceptCommand(context, true), 0);
  EXPECT_EQ(Messages().size(), shownByTheRuntime + 2) << "a broken command evaluates nothing";
  EXPECT_FALSE(command.Run(context, true, nullptr)) << "a broken command runs nothing";
  // The enabled test fails but the command script itself is valid, so an undefined variable proves
  // that Run stopped before evaluating it.
  EXPECT_EQ(ValueIn(context, u"typeof ran"), "undefined");
}

TEST_F(UICommandTest, CheckedOnlyByTheExactTextTrue) {
  const struct {
    // The quoted answers are strings and the bare true is a boolean, which becomes the text "true"
    // and therefore counts as checked.
    const char* answer;
    bool checked;
  } cases[] = {{"'TRUE'", false}, {"'true'", true}, {"true", true}, {"'yes'", false}};
  int n = 0;
  for (const auto& c : cases) {
    // The counter gives each case its own file, so no case is answered by the page cached for an
    // earlier one.
    JSUICommand command = FileCommand("checked" + std::to_string(n++),
                                      std::string("function isCommandChecked(a) { return ") + c.answer + "; }");
    EXPECT_EQ(command.IsChecked(nullptr, true, nullptr), c.checked) << c.answer;
  }
  JSUICommand byArgument = FileCommand("byArgument", "function isCommandChecked(a) { return a == 2; }");
  byArgument.arguments = u"1";
  EXPECT_FALSE(byArgument.IsChecked(nullptr, true, nullptr));
  // With the override the call is isCommandChecked(2) instead of isCommandChecked(1), so the
  // answer changes while the command's own arguments stay as they were.
  const CString override = u"2";
  EXPECT_TRUE(byArgument.IsChecked(nullptr, true, &override));

  CorvelDoc* context = current_;
  JSUICommand inlineChecked;
  inlineChecked.checked = u"'tr' + 'ue'";
  EXPECT_TRUE(inlineChecked.IsChecked(context, true, nullptr));
  // The same script has just answered true, so the false below comes from the flag, which is
  // tested before anything is evaluated.
  inlineChecked.fromCommandFolder = 1;
  EXPECT_FALSE(inlineChecked.IsChecked(context, true, nullptr));
}

TEST_F(UICommandTest, TwoItemsOfOneFileOpenItOnce) {
  JSUICommand first = FileCommand("shared", "var opened = (typeof opened == 'number' ? opened : 0) + 1;");
  // Copied before anything is loaded, so the second command has no document of its own and must
  // get it from the cache.
  JSUICommand second = first;
  EXPECT_EQ(first.LoadDocument(), 1);
  // 0 here means that nothing was opened now, not that loading failed: the document is set all the
  // same.
  EXPECT_EQ(second.LoadDocument(), 0);
  ASSERT_NE(first.document, nullptr);
  EXPECT_EQ(first.document, second.document);
  EXPECT_EQ(UICommandDocuments().Count(), 1);

  JSUICommand missing;
  missing.file = u"Menus\\Test\\missing.htm";
  EXPECT_EQ(missing.LoadDocument(), 0);
  EXPECT_EQ(missing.document, nullptr);
  EXPECT_EQ(missing.CanAcceptCommand(nullptr, true), 1) << "nothing loaded: no answer, so enabled";
  EXPECT_TRUE(missing.Run(nullptr, true, nullptr)) << "running it does nothing";
  // Three attempts to load the missing file, by LoadDocument, CanAcceptCommand and Run, have added
  // nothing to the cache.
  EXPECT_EQ(UICommandDocuments().Count(), 1);
}

TEST_F(UICommandTest, RunPassesTheArgumentsOrTheQuotedId) {
  JSUICommand command =
      FileCommand("record",
                  "function receiveArguments() { var got = [];"
                  " for (var i = 0; i < arguments.length; ++i) got.push(typeof arguments[i] + ':' + arguments[i]);"
                  " record(got.join('|')); }");
  // The apostrophe checks the quoting: put between quotes without an escape, it would end the
  // script string early.
  command.id = u"it's";
  ASSERT_TRUE(command.Run(nullptr, true, nullptr));
  command.arguments = u"1, 'two'";
  const CString leading = u"'lead'";
  ASSERT_TRUE(command.Run(nullptr, true, &leading));
  // The first run has no arguments and passes the id as one string. The second evaluates 'lead',1,
  // 'two', so the number keeps its type between the two strings.
  EXPECT_EQ(menus_test::Recorded(), (std::vector<std::string>{"string:it's", "string:lead|number:1|string:two"}));

  JSUICommand failing = FileCommand("failing", "function receiveArguments() { throw new Error('refused'); }");
  EXPECT_FALSE(failing.Run(nullptr, true, nullptr));
  ASSERT_FALSE(Messages().empty());
  // The text names runCommand because Run gives that name to FormatJSErrorText, although the
  // page's function is receiveArguments.
  EXPECT_NE(Messages().back().find("runCommand"), std::string::npos) << Messages().back();
}

TEST_F(UICommandTest, DynamicEntriesComeBackWithQuotedIds) {
  JSUICommand command = FileCommand("dynamic",
                                    "function getDynamicContent(id) {"
                                    " return ['Home;id=home', \"Word;id=it's\", 'Slash;id=a\\\\\\'b', 'Plain', id]; }"
                                    "function receiveArguments() { record(arguments.length + ':' + arguments[0]); }");
  command.id = u"listId";
  CStringArray entries;
  ASSERT_TRUE(command.GetDynamicContent(nullptr, true, entries));
  ASSERT_EQ(entries.GetSize(), 5);
  EXPECT_EQ(entries[0], u"Home;id='home'");
  EXPECT_EQ(entries[1], u"Word;id='it\\'s'");
  // After C++ and script unescaping, the page returns the id a\'b, with one backslash and one
  // apostrophe. Quoting escapes both, which gives three backslashes before the apostrophe.
  EXPECT_EQ(entries[2], u"Slash;id='a\\\\\\'b'");
  EXPECT_EQ(entries[3], u"Plain");
  // The last element is the function's own parameter, so this shows that the command's id was
  // passed in. Like "Plain", it has no id part and comes back unchanged.
  EXPECT_EQ(entries[4], u"listId");

  // An entry's id text is the arguments of its menu entry: it must reach
  // receiveArguments as one string.
  command.arguments = entries[2].Mid(entries[2].Find(u";id=") + 4);
  ASSERT_TRUE(command.Run(nullptr, true, nullptr));
  EXPECT_EQ(menus_test::Recorded(), std::vector<std::string>{"1:a\\'b"});

  JSUICommand notAList = FileCommand("notAList", "function getDynamicContent() { return 'x'; }");
  CStringArray kept;
  // The same non-array answer gives false for an empty list and true once the caller's list holds
  // an entry.
  EXPECT_FALSE(notAList.GetDynamicContent(nullptr, true, kept));
  kept.Add(u"earlier");
  EXPECT_TRUE(notAList.GetDynamicContent(nullptr, true, kept));

  JSUICommand throws = FileCommand("throws", "function getDynamicContent() { throw new Error('no list'); }");
  // The list still holds "earlier", yet the result is false: a script error outweighs entries
  // already present.
  EXPECT_FALSE(throws.GetDynamicContent(nullptr, true, kept));
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(Messages().back().find("no list"), std::string::npos);
}

TEST_F(UICommandTest, InsertObjectItemsFollowTheFrameAndRunByName) {
  JSUICommand insert;
  insert.insertObject = 1;
  // No such page is written here: for an insert item the calls below use only the name and never
  // open the file.
  insert.file = u"Objects\\Common\\Table.htm";
  insert.id = u"table";
  EXPECT_EQ(insert.CanAcceptCommand(nullptr, true), 1) << "no enabled script: enabled";
  CorvelDoc* context = current_;
  // A computed value keeps alwaysEnabled at 0. With the bare word, CanAcceptCommand would answer 1
  // at once and the frame's state would not be consulted.
  insert.SetEnabled(u"'tr' + 'ue'");
  EXPECT_EQ(insert.CanAcceptCommand(context, true), 1);
  host_.insertEnabled = false;
  EXPECT_EQ(insert.CanAcceptCommand(context, true), 0) << "the main frame's insert command decides";
  EXPECT_FALSE(insert.IsChecked(context, true, nullptr));
  EXPECT_TRUE(insert.Run(context, true, nullptr));
  EXPECT_EQ(host_.inserted, std::vector<std::string>{"Table"});
}

TEST_F(UICommandTest, InlineCommandsRunInTheContextDocument) {
  CorvelDoc* context = current_;
  JSUICommand command;
  command.id = u"inline";
  command.command = u"var ranHere = 'yes';";
  EXPECT_TRUE(command.Run(context, true, nullptr));
  EXPECT_EQ(ValueIn(context, u"ranHere"), "yes");
  command.command = u"throw new Error('inline failure');";
  EXPECT_FALSE(command.Run(context, true, nullptr));
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(Messages().back().find("inline failure"), std::string::npos);
  // Turning errors off affects only the reporting; the failure is still returned.
  EXPECT_FALSE(command.Run(context, false, nullptr));
}

TEST_F(UICommandTest, AutomatedTestsLetGoOfHeldModifiersBeforeACommand) {
  JSUICommand command;
  command.command = u"var ok = 1;";
  const struct {
    bool automated;
    int heldKey;  // 0: none
    int releases;
  } cases[] = {{true, VK_CONTROL, 1}, {true, VK_MENU, 1}, {true, 0, 0}, {false, VK_SHIFT, 0}};
  // The rows show that both conditions are needed: automated mode with no key held releases
  // nothing, and neither does a held key outside automated mode.
  for (const auto& c : cases) {
    host_.automatedTests = c.automated;
    host_.keyReleases = 0;
    if (c.heldKey) pl::NoteKey(c.heldKey, true);
    EXPECT_TRUE(command.Run(current_, true, nullptr));
    // The key is let go again after the run, so that the next row starts with none held.
    if (c.heldKey) pl::NoteKey(c.heldKey, false);
    EXPECT_EQ(host_.keyReleases, c.releases) << c.automated << " " << c.heldKey;
  }
}

}  // namespace
