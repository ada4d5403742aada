// The document's command natives and its window's measures in the running
// program: each case acts on a page of its own through a command file and
// notes what the page then shows.
#include <gtest/gtest.h>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/page_cases.h"

namespace {

using program_process::PageCase;

// Each row gives a case name, the page's markup, the script run on it as d, and the text its
// result must have. The bold cases count B and STRONG together, so either tag for bold passes:
// applying bold to bold text must leave 1 element, removing it 0. The grid case sets each state
// twice, because a native that merely toggled would end up back where it began and give FALSE,TRUE
// or the like instead of TRUE,FALSE. Splitting one cell into 3 columns must leave 3 TD elements.
const PageCase kCases[] = {
    {"bold-stays", "<p><b>boldword</b> plain</p>",
     "selectText(d, 'B'); d.applyCharacterMarkup('b');"
     " return d.getElementsByTagName('B').length + d.getElementsByTagName('STRONG').length;",
     "1"},
    {"bold-removed", "<p><b>boldword</b> plain</p>",
     "selectText(d, 'B'); d.removeCharacterMarkup('b');"
     " return d.getElementsByTagName('B').length + d.getElementsByTagName('STRONG').length;",
     "0"},
    {"grid", "<p>grid</p>",
     "var shown = function() { return tl.getPreferenceString('Grids Preferences', 'Visible Grid', '?'); };"
     " d.setShowGrid(true); d.setShowGrid(true); var on = shown();"
     " d.setShowGrid(false); d.setShowGrid(false); return on + ',' + shown();",
     "TRUE,FALSE"},
    {"alignment", "<p align=\"center\">centred</p>",
     "selectText(d, 'P'); d.setTextAlignment('');"
     " return d.getElementsByTagName('P')[0].getAttribute('align') || 'none';",
     "none"},
    {"split", "<table><tr><td>cell</td></tr></table>",
     "selectText(d, 'TD'); d.splitTableCell('columns', 3); return d.getElementsByTagName('TD').length;", "3"},
    {"select-all", "<p>one</p><p>two</p>",
     "d.setSelection(0, 0); d.selectAll(); var s = d.getSelection(); var b = d.nodeToOffsets(d.body);"
     " return s[0] < s[1] && s[0] >= b[0] && s[1] <= b[1];",
     "true"},
    {"measures", "<p>measured</p>",
     "var w = d.parentWindow;"
     " return [w.innerWidth > 0, w.innerHeight > 0, typeof w.screenX, typeof w.screenY].join();",
     "true,true,number,number"},
    {"chooser", "<p>chooser</p>",
     "return typeof window.browseForFileURL + ',' + typeof d.parentWindow.browseForFileURL;", "function,function"},
};

TEST(DocumentCommandsTest, CommandNativesActOnThePageInTheRunningProgram) {
  // Declared before the process that uses it, so the folder is destroyed only after the process
  // object is gone.
  pl::ScratchFolder scratch{"document-commands"};
  program_process::ProgramProcess process{pl::BuiltProgramFile(), scratch};
  // The helper text goes along with the cases because their scripts call selectText. It selects
  // the first child node of the first element with that tag, so 'B' selects just "boldword".
  program_process::ExpectPageCases(process, scratch, kCases,
                                   "function selectText(d, tag) {"
                                   " var at = d.nodeToOffsets(d.getElementsByTagName(tag)[0].childNodes[0]);"
                                   " d.setSelection(at[0], at[1]); }");
}

}  // namespace
