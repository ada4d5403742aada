// Dialogs from templates: making and destroying a dialog of twelve
// controls of every kind, and filling a list box with 1,000 items.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"

namespace {

// The order of the rows fixes the ids, from 100 for the first to 111 for the last. Each row is 9
// units below the one before, from 4 to 4 + 11 * 9 = 103, so the 8-unit controls stay within the
// height of 120.
pl::DialogTemplate SampleTemplate() {
  pl::DialogTemplate t;
  t.extended = true;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 200;
  t.cy = 120;
  t.caption = u"Sample";
  t.hasFont = true;
  t.pointSize = 8;
  t.face = u"MS Shell Dlg";
  const struct {
    const char16_t* className;
    DWORD style;
  } kinds[] = {
      {u"Static", SS_LEFT},
      {u"Edit", ES_AUTOHSCROLL | WS_TABSTOP},
      {u"Button", BS_AUTOCHECKBOX | WS_TABSTOP},
      {u"Button", BS_AUTORADIOBUTTON},
      {u"Button", BS_GROUPBOX},
      {u"ListBox", LBS_NOTIFY | WS_VSCROLL},
      {u"ComboBox", CBS_DROPDOWNLIST},
      {u"ScrollBar", SBS_HORZ},
      {u"Edit", ES_MULTILINE},
      {u"Static", SS_ETCHEDHORZ},
      {u"Button", BS_DEFPUSHBUTTON | WS_TABSTOP},
      {u"Button", BS_PUSHBUTTON | WS_TABSTOP},
  };
  short y = 4;
  DWORD id = 100;
  for (const auto& kind : kinds) {
    t.items.push_back(
        {WS_CHILD | WS_VISIBLE | kind.style, 0, 0, 7, y, 100, 8, id++, kind.className, pl::ResourceId{0, u"Text"}});
    y = static_cast<short>(y + 9);
  }
  return t;
}

// TRUE for WM_INITDIALOG lets the dialog place the focus itself; 0 for the rest leaves them to
// DefDlgProcW.
INT_PTR CALLBACK Quiet(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

void BM_MakeAndDestroyDialog(benchmark::State& state) {
  gdi::EnsureGuiApplication();
  const pl::DialogTemplate t = SampleTemplate();
  for (auto _ : state) {
    // The template lacks WS_VISIBLE, so the dialog is built but not shown.
    const HWND dialog = CreateDialogIndirectParamW(nullptr, &t, nullptr, &Quiet, 0);
    benchmark::DoNotOptimize(dialog);
    DestroyWindow(dialog);
    // Within the timed loop, so work left queued by one dialog is counted with it and doesn't pile
    // up.
    PumpUntilIdle();
  }
}
BENCHMARK(BM_MakeAndDestroyDialog)->Unit(benchmark::kMillisecond);

void BM_FillListBox(benchmark::State& state) {
  gdi::EnsureGuiApplication();
  const pl::DialogTemplate t = SampleTemplate();
  const HWND dialog = CreateDialogIndirectParamW(nullptr, &t, nullptr, &Quiet, 0);
  // The sixth row, the list box; inserting a row above it changes this id.
  const HWND list = GetDlgItem(dialog, 105);
  std::u16string text = u"item 0000";
  for (auto _ : state) {
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < 1000; ++i) {
      // The digits are written in place, so no string is built while timing. Item 357 becomes
      // "item 3570": the last digit stays 0, and all 1,000 texts differ.
      text[5] = static_cast<char16_t>(u'0' + i / 100 % 10);
      text[6] = static_cast<char16_t>(u'0' + i / 10 % 10);
      text[7] = static_cast<char16_t>(u'0' + i % 10);
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
  DestroyWindow(dialog);
}
BENCHMARK(BM_FillListBox)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
