// The document natives that reach the page's frame and editing view answer
// from the running program: its grid, its selected table and the frame
// manager's list of pages.
#include <gtest/gtest.h>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/page_cases.h"

namespace {

using program_process::PageCase;

// Two rows of three cells: getTableExtent puts the columns first, so the table-extent case expects
// 3,2 and not 2,3.
constexpr char kThreeByTwo[] =
    "<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr></table>";

// Each row gives a case name, the page's body, a script and the text the script must return. The
// grid case checks both the getter and the stored preference: 25px has to come back as 25px from
// getGridSpacing and as 25 from the preference, since parseFloat leaves only the number.
const PageCase kFrameCases[] = {
    {"grid", "<p>grid</p>",
     "var kept = function() { return parseFloat(tl.getPreferenceString('Grids Preferences',"
     " 'Visible Grid Resolution', '?')); };"
     " d.setGridSpacing('25px'); var first = d.getGridSpacing() + ' ' + kept();"
     " d.setGridSpacing('2cm'); return first + ',' + d.getGridSpacing() + ' ' + kept();",
     "25px 25,2cm 2"},
    {"no-table", "<p>text</p>", "return d.getTableExtent().join();", "-1,-1"},
    {"table-extent", kThreeByTwo,
     "d.setSelectedNode(d.getElementsByTagName('TABLE')[0]); return d.getTableExtent().join();", "3,2"},
    {"cells", kThreeByTwo,
     "d.setSelectedNode(d.getElementsByTagName('TABLE')[0]); d.setSelectedCells([0, 0, 1, 2]);"
     " try { d.setSelectedCells([2, 0]); return 'beyond taken'; } catch (e) { return 'beyond refused'; }",
     "beyond refused"},
    {"page-list", "<p>listed</p>",
     "var pages = tl.getDocumentList(); return pages.length > 0 && pages[0].URL == d.URL;", "true"},
};

TEST(ScriptApiFrameTest, PageNativesAnswerFromTheFrameAndViewOfTheRunningProgram) {
  // The folder is declared before the process that uses it, so it is destroyed after it.
  pl::ScratchFolder scratch{"script-api-frame"};
  program_process::ProgramProcess process{pl::BuiltProgramFile(), scratch};
  // One running program serves all the cases.
  program_process::ExpectPageCases(process, scratch, kFrameCases);
}

}  // namespace
