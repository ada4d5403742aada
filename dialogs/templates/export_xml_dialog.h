// The layout in which a page's editable content is exported as XML: the
// standard tags, or the region names as tags (offered only when the caller
// allows it), each shown as a preview.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

class DialogExportEditableAsXML : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 655;
  static constexpr int kStandardLayout = 10604;
  static constexpr int kNamedLayout = 10293;
  static constexpr int kPreview = 10606;
  static constexpr int kHelp = 9;

  DialogExportEditableAsXML(CWnd* parentView, const CString& standardPreview, const CString& namedPreview,
                            bool namedAllowed);

  // 0 the standard tags, 1 the region names.
  int Layout() const { return layout_; }

 protected:
  BOOL OnInitDialog() override;
  void OnStandardLayout();
  void OnNamedLayout();
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  void ShowLayout(int layout);

  CString previews_[2];
  bool namedAllowed_ = false;
  int layout_ = 0;
};
