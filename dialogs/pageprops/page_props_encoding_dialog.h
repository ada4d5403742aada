// The encoding dialog of documents that are not HTML pages: the encoding
// alone, changed in the text or read again from the file.
#pragma once

#include "dialogs/pageprops/page_props_values.h"
#include "foundation/desktop/normalization_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CorvelPPPagePropsEncoding : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 525;
  static constexpr int kEncoding = 10269;
  static constexpr int kChange = 10604;
  static constexpr int kReload = 10293;
  static constexpr int kApplyButton = 10505;
  static constexpr int kHelpButton = 57670;

  CorvelPPPagePropsEncoding(CWnd* frame, CWnd* parent, CorvelDoc* document);

  BOOL OnInitDialog() override;
  void OnOK() override;

  PagePropsValues& Current() { return current_; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnEncodingChanged();
  void OnApplyButton();
  void OnHelp();

  DECLARE_MESSAGE_MAP()

 private:
  // Reloads or converts as the radio buttons say, then stores the Unicode
  // options.
  void Commit();
  void ShowCodePage();

  CWnd* frame_;
  CorvelDoc* document_;
  PagePropsValues current_;
  PagePropsValues original_;
  CComboBox encodings_;
  NormalizationControls unicode_;
  bool bound_ = false;
};
