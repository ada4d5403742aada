// A repeating region's tab buttons run the page's repeat-entry commands with
// the entry as the commands' last argument, and reach the editing view while
// the script API runs.
#include "script/api/templates/repeat_entry_buttons.h"

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/selection/view_gesture_services.h"
#include "platform/base/strings/utf.h"
#include "script/api/api_test_fixture.h"
#include "script/api/script_api.h"
#include "script/commands/command_map.h"

namespace {

using RepeatEntryButtonsTest = api_test::ScriptApiTest;

// Each command marks the entry with what it received.
constexpr char kMarkingCommand[] =
    "<html><head><script>\n"
    "function receiveArguments() {\n"
    "  var entry = arguments[arguments.length - 1];\n"
    "  var seen = [];\n"
    "  for (var i = 0; i < arguments.length - 1; i++) seen.push(String(arguments[i]));\n"
    "  entry.setAttribute('ran', '%s ' + seen.join(','));\n"
    "}\n"
    "</script></head><body></body></html>";

std::string MarkingCommand(const char* name) {
  std::string text = kMarkingCommand;
  text.replace(text.find("%s"), 2, name);
  return text;
}

TEST_F(RepeatEntryButtonsTest, EachButtonRunsItsCommandWithTheEntry) {
  for (const char* name : {"InsertRepeatEntry", "DeleteRepeatEntry", "MoveRepeatEntry"}) {
    WriteShared(std::string("Commands/") + name + ".htm", MarkingCommand(name));
    RegisterCommandFile(Shared(pl::FromUtf8(std::string("Commands\\") + name + ".htm").c_str()));
  }
  CorvelDoc* page = OpenPage("repeat.htm", "<html><body><div id=\"entry\">x</div></body></html>");
  ::Run* entry = page->GetBodyRun()->GetFirstChild();
  while (entry && !(entry->IsTagged() && entry->tag == TAG_DIV)) entry = entry->GetNextSibling();
  ASSERT_NE(entry, nullptr);
  const struct {
    int button;
    const char* ran;
  } cases[] = {
      {0, "InsertRepeatEntry null"},
      {1, "DeleteRepeatEntry null"},
      {2, "MoveRepeatEntry null,down"},
      {3, "MoveRepeatEntry null,up"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(RunRepeatEntryButton(c.button, entry, page));
    const char16_t* ran = entry->GetAttributeByName(u"ran", nullptr);
    ASSERT_NE(ran, nullptr);
    EXPECT_EQ(pl::ToUtf8(ran), c.ran);
  }
  EXPECT_FALSE(RunRepeatEntryButton(4, entry, page)) << "no fifth button";
  // The view's tab buttons reach them while the script API runs.
  EXPECT_NE(GetViewGestureServices().runRepeatEntryButton, nullptr);
  EXPECT_FALSE(GestureRunRepeatEntryButton(nullptr, 0, entry)) << "no page without a view";
  EXPECT_FALSE(RunRepeatEntryButton(0, nullptr, page));
  UnloadAllJSCommands();
}

}  // namespace
