// An actions folder of the test's own configuration for the actions
// pop-up: its menu file lists one action, one for another platform (which
// the folder's scan then offers), separators and a named submenu with
// nothing in it; a subfolder named by its "_foldername.txt" holds an action
// that answers the test hook; an empty subfolder sorts first only when case
// is ignored; a notes folder is never offered.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace behavior_testing {

inline constexpr char kMenuFile[] =
    "<MENUBAR>\n"
    "  <MENUITEM file=\"Popup Message.htm\"/>\n"
    "  <menuitem file=\"Go To Page.htm\" platform=\"mac\"/>\n"
    "  <SEPARATOR/>\n"
    "  <SEPARATOR platform=\"MAC\"/>\n"
    "  <MENU name=\"Later\"></MENU>\n"
    "</MENUBAR>\n";

// Its dialog closes as OK after onLoad; run again it gives back its call.
inline constexpr char kShowNote[] =
    "<html><head><title>Show Note</title><script>\n"
    "function QV_testScript() { return true; }\n"
    "function QV_showNote(text) { window.status = text; }\n"
    "function behaviorFunction() { return 'QV_showNote'; }\n"
    "function applyBehavior(name, tag, event) { return \"QV_showNote('\" + document.forms[0].note.value + \"')\"; }\n"
    "function inspectBehavior(call) {\n"
    "  var open = call.indexOf(\"('\"), close = call.lastIndexOf(\"')\");\n"
    "  if (open > 0 && close > open) document.forms[0].note.value = call.substring(open + 2, close);\n"
    "}\n"
    "</script></head><body><form><input type=\"text\" name=\"note\" value=\"from the folder\"></form></body></html>";

inline void WriteActionsFolder(const std::filesystem::path& configuration) {
  const std::filesystem::path actions = configuration / "Behaviors/Actions";
  const auto write = [&](const std::string& relative, const std::string& text) {
    std::filesystem::create_directories((actions / relative).parent_path());
    std::ofstream(actions / relative, std::ios::binary) << text;
  };
  write("Behaviors.xml", kMenuFile);
  write("Effects/_foldername.txt", "Page Effects");
  write("Effects/Show Note.htm", kShowNote);
  write("_notes/Hidden.htm", "<html><head><title>Hidden</title></head></html>");
  std::filesystem::create_directories(actions / "aardvark");
}

}  // namespace behavior_testing
