// A heading text followed by an etched line to the right edge: placed over
// a static text of a template (SubclassDlgItem), it only paints.
#pragma once

#include "platform/dlg/afx_controls.h"

class CTextSeparator : public CStatic {
 protected:
  void OnPaint() override;
  DECLARE_MESSAGE_MAP()
};
