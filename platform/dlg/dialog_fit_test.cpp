// Every shipped dialog laid out in the program's own dialog font: the text
// of each static, button and check box fits the place its template gives it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/dialog_template.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_state.h"

namespace {

namespace fs = std::filesystem;

INT_PTR CALLBACK QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The numbers of the dialogs the shipped scripts define.
std::vector<UINT> ShippedDialogNumbers() {
  static const std::regex dialog(R"(^(\d+)\s+DIALOG(EX)?\b)");
  std::vector<UINT> numbers;
  for (const auto& entry : fs::directory_iterator(pl::SourceFile("resources"))) {
    if (entry.path().extension() != ".rc") continue;
    std::ifstream script(entry.path());
    std::smatch found;
    for (std::string line; std::getline(script, line);)
      if (std::regex_search(line, found, dialog)) numbers.push_back(static_cast<UINT>(std::stoul(found[1].str())));
  }
  return numbers;
}

// The template with only the controls whose text is measured here, so that
// no class of the program's own is needed to lay it out.
pl::DialogTemplate WithTextControls(const pl::DialogTemplate& full) {
  pl::DialogTemplate shown = full;
  shown.style &= ~WS_VISIBLE;
  std::erase_if(shown.items, [](const pl::DialogItemTemplate& item) {
    return item.className != u"Button" && item.className != u"Static";
  });
  return shown;
}

// What the control needs beyond its size to show its whole text; empty
// when it fits or shows no text of its own.
std::string Shortfall(HWND control, QWidget& widget) {
  int needed = 0;
  if (qobject_cast<QAbstractButton*>(&widget)) {
    SIZE ideal{};
    if (!SendMessageW(control, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal))) return {};
    needed = ideal.cx;
  } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
    needed = group->minimumSizeHint().width();
  } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
    // The dialog layout's markers are hidden when it lays the dialog out.
    static const QStringList markers{"divide", "anchor", "splitter", "splitterblock", "<ctrl>"};
    if (label->text().isEmpty() || markers.contains(label->text())) return {};
    const QFontMetrics metrics(label->font());
    const QRect area = label->contentsRect();
    if (!label->wordWrap()) {
      needed = metrics.horizontalAdvance(label->text()) + widget.width() - area.width();
    } else {
      // Lines of the font's height: the text layout's rounding of the line
      // spacing is no ink.
      const QRect wrapped = metrics.boundingRect(area.adjusted(0, 0, 0, 10000), Qt::TextWordWrap, label->text());
      const int lines = std::max(1, wrapped.height() / metrics.lineSpacing());
      const int height = lines * metrics.lineSpacing() - metrics.leading();
      if (height > area.height()) return std::to_string(height - area.height()) + " px too low for its lines";
      return {};
    }
  } else {
    return {};
  }
  if (needed <= widget.width()) return {};
  return std::to_string(needed - widget.width()) + " px too narrow";
}

// The controls draw their texts as wide as the dialog's font measures them,
// the font its units come from.
TEST(DialogFit, ControlsDrawInTheFontTheDialogUnitsAreMeasuredIn) {
  gdi::EnsureGuiApplication();
  pl::RegisterDialogClasses();
  const std::u16string folder = pl::FromUtf8(pl::SourceFile("resources"));
  const HINSTANCE library = pl::LoadResourceLibrary(folder.c_str());
  ASSERT_NE(library, nullptr);
  const pl::DialogTemplate* spelling = pl::FindDialogTemplate(library, pl::ResourceId::Number(14047));
  ASSERT_NE(spelling, nullptr);
  const pl::DialogTemplate shown = WithTextControls(*spelling);
  const HWND dialog = CreateDialogIndirectParamW(library, &shown, nullptr, &QuietDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  const HWND button = GetDlgItem(dialog, 10164);
  ASSERT_NE(button, nullptr);
  QWidget* widget = pl::WidgetOf(button)->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(QFontInfo(widget->font()).family().toStdString(), "Liberation Sans");
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  for (const std::u16string text : {u"Add to Personal", u"Always Change", u"Keep Working", u"Set Password"}) {
    SIZE measured{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &measured);
    EXPECT_EQ(QFontMetrics(widget->font()).horizontalAdvance(QString::fromStdU16String(text)), measured.cx)
        << pl::ToUtf8(text);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  DestroyWindow(dialog);
}

TEST(DialogFit, EveryTextOfEveryShippedDialogFitsItsControl) {
  gdi::EnsureGuiApplication();
  pl::RegisterDialogClasses();
  const std::u16string folder = pl::FromUtf8(pl::SourceFile("resources"));
  const HINSTANCE library = pl::LoadResourceLibrary(folder.c_str());
  ASSERT_NE(library, nullptr);
  const std::vector<UINT> numbers = ShippedDialogNumbers();
  ASSERT_GT(numbers.size(), 150u);
  std::vector<std::string> clipped;
  size_t measured = 0;
  for (const UINT number : numbers) {
    const pl::DialogTemplate* full = pl::FindDialogTemplate(library, pl::ResourceId::Number(number));
    ASSERT_NE(full, nullptr) << number;
    const pl::DialogTemplate shown = WithTextControls(*full);
    const HWND dialog = CreateDialogIndirectParamW(library, &shown, nullptr, &QuietDialogProc, 0);
    ASSERT_NE(dialog, nullptr) << number;
    // The controls are the dialog's children in the template's order.
    HWND control = GetWindow(dialog, GW_CHILD);
    for (const pl::DialogItemTemplate& item : shown.items) {
      if (!control) break;
      const HWND current = control;
      control = GetWindow(control, GW_HWNDNEXT);
      QWidget* window = pl::WidgetOf(current);
      QWidget* widget = window ? window->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
      // A hidden control is a placeholder the dialog's code places and fills.
      if (!widget || item.text.name.empty() || !(item.style & WS_VISIBLE)) continue;
      ++measured;
      const std::string fault = Shortfall(current, *widget);
      if (!fault.empty())
        clipped.push_back(std::to_string(number) + " \"" + pl::ToUtf8(item.text.name) + "\": " + fault);
    }
    DestroyWindow(dialog);
  }
  EXPECT_GT(measured, 1000u);
  std::string list;
  for (const std::string& fault : clipped) list += fault + "\n";
  EXPECT_TRUE(clipped.empty()) << clipped.size() << " clipped:\n" << list;
}

}  // namespace
