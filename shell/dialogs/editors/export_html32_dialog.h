// The choice of what the HTML 3.2 conversion does: two conversion flags
// kept for the run, both set at program start; the dialog shows the last
// choice again.
#pragma once

#include "shell/dialogs/editors/helped_dialog.h"

struct HTML32ConversionFlags {
  bool a = true;
  bool b = true;
};
// The run's flags.
HTML32ConversionFlags& GetHTML32ConversionFlags();

class CorvelDialogExportHTML32 : public CorvelHelpedDialog {
 public:
  static constexpr UINT kTemplate = 625;
  static constexpr int kAOnly = 10563;
  static constexpr int kBOnly = 10293;
  static constexpr int kBoth = 10294;

  explicit CorvelDialogExportHTML32(CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  void OnChoice(UINT id);

  DECLARE_MESSAGE_MAP()
};
