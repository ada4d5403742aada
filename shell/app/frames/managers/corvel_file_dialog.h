// The editor's open and save dialog: the program's file dialog, resizable.
// A save dialog of a page in a Unicode encoding carries the page's Unicode
// options beside the name box (byte-order mark, normalisation form), which
// go back to the page once the name is accepted.
#pragma once

#include "foundation/desktop/normalization_controls.h"
#include "shell/controls/choosers/pxfile_dialog.h"

class CorvelDoc;

inline constexpr UINT kUnicodeOptionsTemplate = 970;

class CorvelFileDialog : public CPXFileDialog {
 public:
  CorvelFileDialog(BOOL openDialog, const char16_t* defaultExtension, const char16_t* fileName, DWORD flags,
                   const char16_t* filter, CWnd* owner, CorvelDoc* document);

  bool HasUnicodeOptions() const { return unicodeOptions_; }

 protected:
  void OnInitDone() override;
  BOOL OnFileNameOK() override;

 private:
  CorvelDoc* document_;
  bool unicodeOptions_;
  NormalizationControls panel_;
};
