// The style drop-down's list: "no style", the class names of the current
// page's style sheets (one more per idle pass, or the rest at once), a
// separator, and the rename and manage entries.
#pragma once

#include <vector>

#include "engine/view/services/view_services.h"
#include "foundation/support/idle_handler.h"
#include "platform/dlg/afx_controls.h"

// The style panel's list of class names; until the panel is built the
// program has none, tests hand in a double.
class StyleClassNames {
 public:
  virtual ~StyleClassNames() = default;
  virtual const std::vector<CString>& ClassNames() const = 0;
};

inline constexpr int kMissingNamesForWaitCursor = 50;
inline constexpr int kDefaultDropDownHeight = 200;

class WYSIWYG_CSS_Combo : public CComboBox, public IdleHandler {
 public:
  explicit WYSIWYG_CSS_Combo(const StyleClassNames& names) : names_(names) {}
  ~WYSIWYG_CSS_Combo() override;

  // Registers the idle step; the first entry must be in the list already.
  void StartFilling();
  BOOL OnIdle(LONG count) override;
  void CompleteList();
  // The entries' height (each at least the list's share of the drop-down)
  // and the drop-down's height.
  void SizeDropDown();
  // The entries' total height (200 when there are none or no window, or no
  // main window), at most the main window's client height, plus a scroll
  // bar, two edges and 6.
  int DropDownHeight() const;
  // The selection field is measured once in the list font; every entry
  // (and the field) as its preview draws it, the drop-down widened to the
  // widest.
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  // The shortest run of dashes at least as wide as the text of
  // "pi/textCSSAttachStylesheet" in the combo's font.
  CString SeparatorText() const;

  BYTE selectionHeightSet = 0;
  BYTE listComplete = 0;
  ViewIdleNode idleHandle = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void StopIdle();
  // The entry whose text is the text, case counting; -1 when none is.
  int FindEntryExactly(const CString& text) const;

  const StyleClassNames& names_;
};
