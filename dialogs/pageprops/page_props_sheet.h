// The page properties sheet and the dialogs that open in its place: the
// sheet for HTML pages, the encoding dialog for other documents, and the
// locked-page message for template instances whose properties cannot be
// changed.
#pragma once

#include "dialogs/pageprops/page_props_values.h"
#include "shell/dialogs/sheets/list_sheet_dialog.h"

class CorvelFrame;
class PagePropsTitleEncoding;

class CorvelPPPagePropsGeneral : public CListSheetDialog {
 public:
  static constexpr UINT kTemplate = 20572;
  static constexpr UINT kSheetTemplate = 398;

  // startPage: 0 to 4 (see SelectStartPage).
  CorvelPPPagePropsGeneral(CWnd* frame, CWnd* parent, int mode, UINT templateId, CorvelDoc* document, int startPage);

  BOOL OnInitDialog() override;
  void OnOK() override;

  PagePropsValues& Current() { return current_; }
  PagePropsValues& Original() { return original_; }
  int Mode() const { return mode_; }

 protected:
  void OnApplyCommand();
  void OnHelp();

  DECLARE_MESSAGE_MAP()

 private:
  // The focused control's own handling of losing the focus runs, so that
  // what it holds is stored.
  void CommitFocusedControl();

  CWnd* frame_;
  int mode_;
  int startPage_;
  CorvelDoc* document_;
  PagePropsValues current_;
  PagePropsValues original_;
  PagePropsTitleEncoding* titlePage_ = nullptr;
};

// The one entry: the sheet (or the encoding dialog, or the locked message)
// for the frame's active page, modal over parent.
void ShowPagePropertiesDialog(CorvelFrame* frame, CWnd* parent, int startPage);

// What opens for a page, as ShowPagePropertiesDialog decides it.
enum class PagePropsOpening { kSheet, kEncodingDialog, kLocked };
// mode receives the sheet's mode.
PagePropsOpening ChoosePagePropsOpening(CorvelDoc& document, int& mode);
