/*
 * Tests the small helpers, the style record, the scratch document's lifetime and the utility bar's
 * choice of view, with real windows and the real clipboard. The scratch document and the installed
 * services are process-wide, so the tests that set them up also take them down as their last
 * steps. A second thread plays the other program that holds the clipboard.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/document/core/cz_corvel_doc.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/system/global_memory.h"
#include "platform/dlg/afx_controls.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/clipboard/clipboard.h"
#include "shell/controls/services/control_services.h"
#include "shell/controls/shared/scratch_document.h"
#include "shell/controls/shared/small_services.h"
#include "shell/controls/shared/style_definition.h"
#include "shell/controls/shared/utility_bar.h"
#include "shell/controls/testing/button_window.h"

namespace {

TEST(SmallServices, PrefixTestFoldsCaseAndNeverReadsPastTheEnd) {
  struct Case {
    std::u16string text;
    const char16_t* prefix;
    bool expected;
  } cases[] = {
      {u"<?XML version=\"1.0\"?>", u"<?xml", true},
      {u"<?php echo \"<?xml", u"<?PHP ECHO \"", true},
      {u"<!doctype html>", u"<!DOCTYPE", true},
      {u"\u00C4rger", u"\u00E4r", true},  // beyond ASCII: folded as Unicode
      {u"<?x", u"<?xml", false},          // shorter than the prefix
      {u"", u"", true},
      {u"text", u"", true},
      {u"<html>", u"<?xml", false},
  };
  for (const Case& c : cases) {
    // Narrowing the characters is good enough here, as the string only labels a failing case.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    // Exactly the text's characters, so that a read past the end is caught.
    const auto exact = std::make_unique<char16_t[]>(c.text.size() + 1);
    std::memcpy(exact.get(), c.text.data(), c.text.size() * sizeof(char16_t));
    EXPECT_EQ(StartsWithNoCase(exact.get(), exact.get() + c.text.size(), c.prefix), c.expected);
  }
}

TEST(SmallServices, StyleRecordFlagsAndCopies) {
  HStyleDefinition style;
  EXPECT_TRUE(style.characterStyle);
  EXPECT_FALSE(style.replaces);
  EXPECT_EQ(style.formatFlags, 0u);
  // The setter must return the record itself, because the chained call below relies on it.
  EXPECT_EQ(&style.SetFormatFlag(33, true), &style);
  EXPECT_EQ(style.formatFlags, 2u);  // bit 33 modulo 32
  // Clearing bit 1 removes the 2 that bit 33 had set, which leaves bit 14 alone, 0x4000.
  style.SetFormatFlag(14, true).SetFormatFlag(1, false);
  EXPECT_EQ(style.formatFlags, 1u << 14);
  style.name = u"Emphasis";
  style.attributes[2] = u"class=\"em\"";
  style.characterStyle = false;
  style.replaces = true;
  style.formatIndex = 3;
  style.alignmentIndex = 2;
  // Each field compared below was given a value other than its default, so a copy that skipped one
  // would fail.
  HStyleDefinition copy;
  copy.CopyFrom(style);
  EXPECT_EQ(copy.name, CString(u"Emphasis"));
  EXPECT_EQ(copy.attributes[2], CString(u"class=\"em\""));
  EXPECT_EQ(copy.formatFlags, 1u << 14);
  EXPECT_FALSE(copy.characterStyle);
  EXPECT_TRUE(copy.replaces);
  EXPECT_EQ(copy.formatIndex, 3);
  EXPECT_EQ(copy.alignmentIndex, 2);
}

TEST(SmallServices, OemTextAndTheStyleByteOfAButton) {
  char out[8] = {};
  EXPECT_EQ(WideToOem(u"path", 4, out, sizeof out), 4);
  EXPECT_EQ(std::string(out, 4), "path");
  EXPECT_EQ(WideToOem(u"too long a path", 15, out, 4), 0);  // does not fit

  controls_test::ParentWindow parent;
  struct Case {
    DWORD kind;
    int expected;
  } cases[] = {{BS_PUSHBUTTON, 0}, {BS_DEFPUSHBUTTON, 1}, {BS_RADIOBUTTON, 4}};
  for (const Case& c : cases) {
    CButton button;
    // WS_CHILD and WS_VISIBLE lie above the low byte, so only the button kind is left in the value
    // compared.
    ASSERT_TRUE(button.Create(u"b", WS_CHILD | WS_VISIBLE | c.kind, RECT{0, 0, 40, 20}, &parent, 7));
    EXPECT_EQ(GetWindowStyleByte(&button), c.expected);
  }
  EXPECT_EQ(GetWindowStyleByte(nullptr), 0);
}

// Needs CreateScratchDocument first, since the format id is 0 until then. Once SetClipboardData
// succeeds the system owns the block, so it is not freed here.
bool PutScratchDataOnTheClipboard() {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(block), "TLHd", 4);
  GlobalUnlock(block);
  const bool put = SetClipboardData(ScratchClipboardFormat(), block) != nullptr;
  CloseClipboard();
  return put;
}

TEST(ScratchDocument, MadeOnceFreedOnceAndItsClipboardFormat) {
  gdi::EnsureGuiApplication();
  DestroyScratchDocument();  // before creation: nothing
  EXPECT_EQ(GetScratchDocument(), nullptr);
  // Before the first creation the format id is 0, so the answer is false without the clipboard
  // being opened.
  EXPECT_FALSE(ClipboardHasScratchFormat());
  CreateScratchDocument();
  ScratchDocumentHolder* holder = GetScratchDocument();
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->document, nullptr);
  EXPECT_FALSE(IsScratchPasteReady());
  CreateScratchDocument();  // a second call does nothing
  EXPECT_EQ(GetScratchDocument(), holder);
  EXPECT_NE(ScratchClipboardFormat(), 0u);

  ASSERT_TRUE(PutScratchDataOnTheClipboard());
  EXPECT_TRUE(ClipboardHasScratchFormat());
  // Another program holding the clipboard open: no answer but false.
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false, checked = false;
  // The thread opens the clipboard under the mutex and then waits, which releases the mutex to the
  // test. The test queries only once held is true, and checked then lets the thread close the
  // clipboard. Both waits test a flag, so it does not matter which side arrives first.
  std::thread other([&] {
    std::unique_lock lock(mutex);
    held = OpenClipboard(nullptr) != FALSE;
    changed.notify_all();
    changed.wait(lock, [&] { return checked; });
    CloseClipboard();
  });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return held; });
    EXPECT_FALSE(ClipboardHasScratchFormat());
    checked = true;
    changed.notify_all();
  }
  // Joining makes sure CloseClipboard has run before the next query, which expects the clipboard
  // to be free again.
  other.join();
  EXPECT_TRUE(ClipboardHasScratchFormat());

  DestroyScratchDocument();
  EXPECT_EQ(GetScratchDocument(), nullptr);
  DestroyScratchDocument();  // a second time: nothing
}

// The service entry is a plain function pointer, which only a lambda without captures converts to,
// so the view and the frame reach it through these globals.
CView* frameViewForTest = nullptr;
CWnd* frameForTest = nullptr;

TEST(UtilityBarTest, AClosedViewGivesWayToTheFramesFirstEditingView) {
  gdi::EnsureGuiApplication();
  // Frames and views delete themselves when their windows are destroyed, so nothing made here is
  // deleted by hand. Destroying the frame at the end takes its remaining children along.
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, u"page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 300}));
  auto* first = new CView;
  ASSERT_TRUE(first->Create(nullptr, u"first", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 100}, frame, 1));
  auto* remembered = new CView;
  ASSERT_TRUE(remembered->Create(nullptr, u"second", WS_CHILD | WS_VISIBLE, RECT{100, 0, 200, 100}, frame, 2));
  auto* bar = new UtilityBar;
  ASSERT_TRUE(bar->Create(nullptr, u"bar", WS_CHILD | WS_VISIBLE, RECT{0, 200, 400, 230}, frame, 3));
  frameViewForTest = first;
  frameForTest = frame;
  ControlServices services;
  services.firstEditingView = [](CWnd* f) { return f == frameForTest ? frameViewForTest : nullptr; };

  // While its window lives the remembered view wins, although it is not the frame's first one.
  bar->SetEditView(remembered);
  EXPECT_EQ(bar->GetEditView(), remembered);
  remembered->DestroyWindow();             // the view frees itself
  EXPECT_EQ(bar->GetEditView(), nullptr);  // not a document frame as far as the shell knows
  InstallControlServices(services);
  // The bar still holds the old pointer, but its window is gone, so the lookup falls through to
  // the service that now answers for this frame.
  EXPECT_EQ(bar->GetEditView(), first);
  // Reset before the frame goes, so that the table does not keep a callback returning a freed
  // view.
  ResetControlServices();
  frame->DestroyWindow();
}

}  // namespace
