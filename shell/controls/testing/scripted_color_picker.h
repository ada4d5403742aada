// The colour popup as a test scripts it: each run answers the next of the
// queued answers (a colour, cancel, or the no-colour choice) and records
// how it was made and where it was anchored.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/gdi/wingdi.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/buttons/color_picker_popup.h"

namespace controls_test {

struct PickerAnswer {
  INT_PTR result = IDCANCEL;
  bool noColor = false;
};

struct PickerRun {
  CPalette* palette = nullptr;
  COLORREF initial = 0;
  COLORREF* customColors = nullptr;
  CWnd* parent = nullptr;
  POINT anchor{-1, -1};
};

struct PickerScript {
  static PickerScript& Get() {
    static PickerScript script;
    return script;
  }
  std::deque<PickerAnswer> answers;
  std::vector<PickerRun> runs;
  int width = 79;    // 8 columns
  int height = 103;  // 8 rows
  // Called while the popup runs, as a user acting in it would.
  void (*during)() = nullptr;
};

class ScriptedColorPicker : public ColorPickerPopup {
 public:
  explicit ScriptedColorPicker(const PickerRun& run) : run_(run) {}
  int GetPopupWidth() const override { return PickerScript::Get().width; }
  int GetPopupHeight() const override { return PickerScript::Get().height; }
  void SetAnchor(int x, int y) override { run_.anchor = POINT{x, y}; }
  INT_PTR DoModal() override {
    PickerScript& script = PickerScript::Get();
    script.runs.push_back(run_);
    if (script.during) script.during();
    if (script.answers.empty()) return IDCANCEL;
    answer_ = script.answers.front();
    script.answers.pop_front();
    return answer_.result;
  }
  bool NoColorChosen() const override { return answer_.noColor; }

  static std::unique_ptr<ColorPickerPopup> Make(CPalette* palette, const COLORREF* initial, COLORREF* custom,
                                                CWnd* parent) {
    return std::make_unique<ScriptedColorPicker>(PickerRun{palette, initial ? *initial : 0, custom, parent, {-1, -1}});
  }
  // Installs the maker with an empty script.
  static void Install() {
    PickerScript::Get() = PickerScript();
    GetColorPickerHooks().makePicker = &Make;
  }
  static void Remove() {
    GetColorPickerHooks().makePicker = nullptr;
    PickerScript::Get() = PickerScript();
  }

 private:
  PickerRun run_;
  PickerAnswer answer_;
};

inline PickerAnswer Colour(BYTE r, BYTE g, BYTE b) { return PickerAnswer{static_cast<INT_PTR>(PALETTERGB(r, g, b))}; }
inline PickerAnswer NoColour() { return PickerAnswer{static_cast<INT_PTR>(PALETTERGB(0, 0, 0)), true}; }
inline PickerAnswer Cancel() { return PickerAnswer{}; }

}  // namespace controls_test
