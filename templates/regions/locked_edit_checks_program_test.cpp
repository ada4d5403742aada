// A page made from a template, edited in the running program by the routes
// that bypass selection clipping: an edit that would change a locked part is
// undone with a message and leaves the undo history as it was; the same
// edits inside an editable region stay.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/files/file_url_paths.h"
#include "platform/fs/test_files.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace locked_edit_checks_program_test {

namespace fs = std::filesystem;

class LockedEditChecksProgramTest : public RunningProgramTest {
 protected:
  CorvelView* OpenWholesalePage() {
    const fs::path site = scratch_ / "site";
    if (!fs::exists(site)) fs::copy(pl::SourceDir() + "/samples/site", site, fs::copy_options::recursive);
    auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->OpenDocument(
        CString(pl::FromUtf8((site / "wholesale.html").string())), u"HTML", true, false));
    if (!frame) return nullptr;
    frame->ShowWindow(SW_SHOW);
    app_->GetFrameManager()->ActivateFrame(frame);
    PumpUntilIdle();
    CorvelView* view = GetActiveCorvelView();
    doc_ = view ? view->GetCorvelDocument() : nullptr;
    return view;
  }

  ::Run* Text(std::u16string_view chars) const { return FindText(doc_->GetRootRun(), chars); }
  static ::Run* FindText(::Run* top, std::u16string_view chars) {
    for (::Run* run = top ? top->FirstChildRaw() : nullptr; run; run = run->NextRaw()) {
      if (run->IsText() &&
          std::u16string_view(run->AsText()->text, run->AsText()->length).find(chars) != std::u16string_view::npos)
        return run;
      if (::Run* found = FindText(run, chars)) return found;
    }
    return nullptr;
  }

  // Line ends as the writer's settings of the moment make them do not count.
  std::string Source() {
    CString source;
    doc_->WriteSource(source);
    source.Remove(u'\r');
    return pl::ToUtf8(source.View());
  }

  // A selection set as a script or the source view sets it, unclipped.
  void Select(CorvelView* view, std::u16string_view from, int fromOffset, std::u16string_view to, int toOffset) {
    ::Run* first = Text(from);
    ::Run* last = Text(to);
    ASSERT_TRUE(first && last);
    ASSERT_EQ(view->SelectRange(false, 0, RunRange({first, fromOffset}, {last, toOffset}, 1), false, false),
              CorvelView::kSelected);
    PumpUntilIdle();
  }

  // %d in the script stands for the page's document object.
  void RunScript(std::string script) {
    CString pageAddress;
    PathToFileURL(doc_->GetPathName(), pageAddress);
    const std::string page = "tl.getDocumentDOM('" + pl::ToUtf8(pageAddress.View()) + "')";
    for (size_t at = script.find("%d"); at != std::string::npos; at = script.find("%d")) script.replace(at, 2, page);
    const std::string command = scratch_ / "command.htm";
    std::ofstream(command) << "<html><head><title>c</title></head><body onLoad=\"" << script << "\"></body></html>";
    CString address;
    PathToFileURL(CString(pl::FromUtf8(command)), address);
    app_->RunScriptFromCommandLine(u"-qvjs=" + address);
    PumpUntilIdle();
  }

  CorvelDoc* doc_ = nullptr;
};

// Where two sources part, for the failure message.
std::string WhereTheyDiffer(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t from = at > 40 ? at - 40 : 0;
  return "[" + a.substr(from, 100) + "] vs [" + b.substr(from, 100) + "]";
}

// How each edit is made: over the locked header ("Baking on Harbour Street
// since 1952") and, in the second test, inside the editable content.
struct LockedEditCase {
  const char* name;
  const char16_t* from;
  const char16_t* to;
  const char* script;
  const char16_t* editable;  // its characters 3 to 6 become "Flour"
  const char* edited;        // what the editable text reads after
};

const LockedEditCase kLockedEditCases[] = {
    {"a source edit", u"since 1952", u"since 1952",
     "var d = %d; d.documentElement.outerHTML = d.documentElement.outerHTML.replace('%s', '%r');", u"We deliver",
     "We Flourver"},
    {"a paste", u"since 1952", u"We deliver", "tl.clipPaste();", u"Minimum order", "MinFlour order"},
    {"a script's insertHTML", u"since 1952", u"We deliver", "%d.insertHTML('%r');", u"Standing orders",
     "StaFlourg orders"},
};

std::string Filled(std::string script, const std::string& search, const std::string& replacement) {
  for (const auto& [mark, value] : {std::pair{std::string("%s"), search}, std::pair{std::string("%r"), replacement}}) {
    const size_t at = script.find(mark);
    if (at != std::string::npos) script.replace(at, mark.size(), value);
  }
  return script;
}

TEST_F(LockedEditChecksProgramTest, AnEditThatChangesALockedRegionIsUndoneAndTheHistoryStaysWhole) {
  CorvelView* view = OpenWholesalePage();
  ASSERT_NE(view, nullptr) << messages_;
  ASSERT_TRUE(doc_->HasLockedObjects());
  const std::string original = Source();
  // One edit that stays, for the history to hold.
  ASSERT_NE(Text(u"Invoices monthly"), nullptr);
  Select(view, u"Invoices monthly", 9, u"Invoices monthly", 16);
  RunScript("%d.insertHTML('weekly');");
  ASSERT_NE(Text(u"Invoices weekly"), nullptr) << messages_ << "|" << Source().substr(Source().find("Invoices"), 40);
  const std::string edited = Source();
  QApplication::clipboard()->setText(QStringLiteral("Flour"));
  for (const LockedEditCase& c : kLockedEditCases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    const bool spansLock = std::u16string_view(c.from) != c.to;
    Select(view, c.from, 6, c.to, spansLock ? 3 : 10);
    RunScript(Filled(c.script, "since 1952", "Flour"));
    EXPECT_TRUE(Source() == edited) << WhereTheyDiffer(Source(), edited);
    EXPECT_NE(messages_.find("locked region of the template"), std::string::npos) << messages_;
  }
  RunScript("tl.undo();");
  EXPECT_TRUE(Source() == original) << WhereTheyDiffer(Source(), original);
}

TEST_F(LockedEditChecksProgramTest, TheSameEditsInsideTheEditableRegionStay) {
  CorvelView* view = OpenWholesalePage();
  ASSERT_NE(view, nullptr) << messages_;
  QApplication::clipboard()->setText(QStringLiteral("Flour"));
  for (const LockedEditCase& c : kLockedEditCases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    const std::string text = pl::ToUtf8(c.editable);
    const std::string before = Source();
    Select(view, c.editable, 3, c.editable, 7);
    RunScript(Filled(c.script, text.substr(3, 4), "Flour"));
    EXPECT_NE(Source().find(c.edited), std::string::npos) << messages_ << WhereTheyDiffer(Source(), before);
    EXPECT_EQ(messages_.find("locked region"), std::string::npos) << messages_;
  }
}

}  // namespace locked_edit_checks_program_test
