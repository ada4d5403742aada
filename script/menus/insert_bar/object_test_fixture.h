// The object tests' set-up: a page in a site folder with a picture and a
// movie, the application around the bar stood in for, and buttons of
// object files written into the configuration.
#pragma once

#include <QColor>

#include "engine/document/core/corvel_doc.h"
#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"
#include "media/swf/testing/swf_fixture.h"
#include "script/menus/insert_bar/insert_bar_conditions.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/insert_bar/object_insertion.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/insert_bar/pod.h"
#include "script/menus/menus_test_fixture.h"

namespace object_test {

using menus_test::MenusTest;
using menus_test::Recorded;

using menus_test::MenusTest;
using menus_test::Recorded;

// What the application around the bar saw, and what it answers.
struct Around {
  // The document that insertions go to, handed out by the insertionTarget service; not owned.
  CorvelDoc* target = nullptr;
  int mode = kTrackNone;
  ObjectMarqueeHandler handler = nullptr;
  // Set both when tracking starts and when a dialog is shown, so it holds the button of whichever
  // came last.
  CPod* button = nullptr;
  bool cssParagraphs = false;
  bool designView = true;
  bool layoutMode = false;
  CString focusArea = u"document";
  LayerInsertion layer = LayerInsertion::kInserted;
  std::vector<std::string> layers;
  bool setupAllows = true;
  std::vector<std::string> dialogs;
  // The handler of the last dialog shown. A test calls it to play the user's OK.
  ObjectDialogOKHandler dialogOK = nullptr;
  int accelerators = 0;
  int viewFlags = 0;
};

// One instance lives for the whole program, so the lambdas below can reach it without capturing
// anything. SetUp must reset it, or one test's values would leak into the next.
inline Around& Seen() {
  static Around around;
  return around;
}

class ObjectInsertionTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    store_ = std::make_unique<CorvelURLObjectStore>();
    SetURLObjectStore(store_.get());
    // Back to the defaults before the services are replaced, so a test has to set just the fields
    // in which it differs.
    Seen() = Around();
    InsertBarServices& s = GetInsertBarServices();
    s.insertionTarget = [] { return Seen().target; };
    s.setTrackingMode = [](int mode, const RECT&, ObjectMarqueeHandler handler, CPod* button) {
      Seen().mode = mode;
      Seen().handler = handler;
      Seen().button = button;
    };
    s.trackingMode = [] { return Seen().mode; };
    s.singleLineParagraphsUseCss = [] { return Seen().cssParagraphs; };
    s.focusAreaName = [] { return Seen().focusArea; };
    s.insertLayer = [](CorvelDoc*, const CString& markup) {
      Seen().layers.push_back(api_test::Utf8(markup));
      return Seen().layer;
    };
    s.runExtensionSetupSteps = [](CorvelDoc*) { return Seen().setupAllows; };
    s.showExtensionDialog = [](CorvelDoc*, const CString& title, ObjectDialogOKHandler onOK, CPod* button) {
      Seen().dialogs.push_back(api_test::Utf8(title));
      Seen().dialogOK = onOK;
      Seen().button = button;
      // Reports the dialog as shown without running the OK handler; nothing is accepted until the
      // test calls it.
      return true;
    };
    s.rebuildAccelerators = [] { ++Seen().accelerators; };
    s.viewDisplayFlags = [] { return Seen().viewFlags; };
    InsertBarFactSources& facts = GetInsertBarFactSources();
    facts.designViewActive = [] { return Seen().designView; };
    facts.layoutMode = [] { return Seen().layoutMode; };
    // Tests rely on this size: markup naming pic.png is expected to gain width 20 and height 14.
    WritePng(scratch_, "site/pic.png", 20, 14, Qt::red);
    scratch_.Write("site/movie.swf", swf_fixture::Movie(6, swf_fixture::End(), 400, 300));
    page_ = OpenPage("page.htm", "<html><head><title>t</title></head><body><p>text</p></body></html>");
    Seen().target = page_;
  }
  void TearDown() override {
    // The buttons go first, since destroying a CPod closes its object document, which has to
    // happen while the base fixture's set-up still stands.
    buttons_.clear();
    GetInsertBarServices() = InsertBarServices();
    GetInsertBarFactSources() = InsertBarFactSources();
    SetInsertDialogSetting(false);
    // Unregistered before it is destroyed, so the global pointer never refers to a dead store.
    SetURLObjectStore(nullptr);
    store_.reset();
    MenusTest::TearDown();
  }

  // A button of an object file defining the script.
  CPod* ObjectButton(const std::string& name, const std::string& script) {
    // The name serves as file name, title and button name. The file written here and the path
    // given to the CPod must mean the same file, and a second button of the same name overwrites
    // the first one's script.
    WriteConfig("Objects/Test/" + name + ".htm",
                "<html><head><title>" + name + "</title><script>" + script + "</script></head><body></body></html>");
    auto info = std::make_unique<PodInfo>();
    info->kind = kPodButton;
    info->name = CString(pl::FromUtf8(name).c_str());
    buttons_.push_back(
        std::make_unique<CPod>(GetObjectsFolder() + u"\\Test\\" + info->name + u".htm", std::move(info)));
    // The fixture keeps ownership. The pointer stays good while more buttons are added, because
    // the vector moves only the owning pointers, and ends with TearDown.
    return buttons_.back().get();
  }

  CPod* CommandButton(const char16_t* command) {
    auto info = std::make_unique<PodInfo>();
    info->kind = kPodButton;
    info->name = u"Command";
    info->command = command;
    // With an empty path there is no object document to open; the button has only its command.
    buttons_.push_back(std::make_unique<CPod>(CString(), std::move(info)));
    return buttons_.back().get();
  }

  // The caret after everything in the page's body.
  void CaretAtBodyEnd() {
    RunPos end;
    end.Set(page_->GetBodyRun(), kOffsetInsideEnd);
    page_->CommitSelection(RunRange(end, end, 2));
  }

  // Writes the page's source afresh on each call, so a result kept from before an insertion can be
  // compared with a later one.
  std::string Page() {
    CString source;
    page_->WriteSource(source);
    return api_test::Utf8(source);
  }

  std::unique_ptr<CorvelURLObjectStore> store_;
  std::vector<std::unique_ptr<CPod>> buttons_;
  // A test may point this at another page, but must then set Seen().target as well.
  CorvelDoc* page_ = nullptr;
};

}  // namespace object_test
