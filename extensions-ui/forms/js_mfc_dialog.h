// JSMfcDialog: the modal dialog a UI document's form is shown in (script
// commands, insert-bar objects, behaviors). The frame is template 316; the
// form is a JSMfcView at the client area's top left; the buttons are the
// template's OK and Cancel (and Help when the document offers displayHelp)
// or the command buttons the document's commandButtons lists, in a column
// on the right or, after "PutButtonsOnBottom", in a row at the bottom. The
// dialog sizes itself from windowDimensions or the laid-out form, runs the
// BODY's onLoad once it is shown, and then the test hook QV_testScript.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/collections/afxcoll.h"
#include "shell/dialogs/base/corvel_dialog.h"

class JSMfcDoc;
class JSMfcView;

using JSDialogLoadCallback = void (*)(JSMfcDoc* document, std::intptr_t userData);
// 0 keeps the dialog open.
using JSDialogOKCallback = int (*)(JSMfcDoc* document, std::intptr_t userData);

// One button of the bottom row.
struct CommandButtonSpec {
  CString label;
  CString script;
  CString modifier;
  RECT rect{0, 0, 0, 0};
  BYTE isDefault = 0;
};

class JSMfcDialog : public CorvelDialog {
  DECLARE_DYNAMIC(JSMfcDialog)

 public:
  static constexpr UINT kTemplate = 316;
  static constexpr int kApplySizeButton = 5;
  static constexpr int kBottomOkButton = 3;
  static constexpr int kHelpButton = 9;
  static constexpr int kHelpPlaceholder = 10510;
  static constexpr int kColumnSeparator = 10526;
  static constexpr int kRowSeparator = 10528;
  static constexpr int kBottomCancelButton = 11122;
  static constexpr int kFormViewId = 100;
  static constexpr int kFirstCommandButton = 4444;
  static constexpr int kLastRoutedButton = 4453;
  static constexpr int kOverflowButton = 4454;
  static constexpr int kDefaultMinimumWidth = 200;
  static constexpr int kMinimumHeight = 50;

  JSMfcDialog(CWnd* parent, JSMfcDoc* document, const CString& title, JSDialogLoadCallback onLoad,
              JSDialogOKCallback onOK, std::intptr_t userData, int commandMode);
  ~JSMfcDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Grows or shrinks the dialog around its form; -1 asks for the default
  // minimum width.
  void SizeToContents(int minimumWidth);

  JSMfcDoc* GetDocument() const { return document_; }

  // The bottom row's order and places, pure over the specs: OK before
  // Cancel before Apply; from the right edge, and "PutButtonOnLeft" ones
  // from the left, both from the last listed.
  static void OrderBottomButtons(std::vector<CommandButtonSpec>& specs);
  static void LayoutBottomButtons(std::vector<CommandButtonSpec>& specs, const RECT& client, int rowHeight);
  static int BottomRowWidth(const std::vector<CommandButtonSpec>& specs);

 protected:
  // The form view; a derived dialog may have made its own first.
  virtual void CreateFormView();
  LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A routed command button: the focused one runs its script.
  void OnCommandButton();
  void CycleFocus(bool backward, bool initial);
  // True when an element of the form claims the key.
  bool HandleAccessKey(int key);
  void ShowPage(int page);
  void MoveInRadioGroup(bool forward);
  void FocusDefaultButton();
  // Each INPUT with an id gets the first LABEL whose for names it.
  void LinkLabels();
  void SetDefaultLook(CWnd* button);
  CWnd* Item(int id) { return GetDlgItem(id); }
  RECT ItemRect(int id) const;

  // The setup-steps dialog's form never scrolls: its sizing leaves no room
  // for scroll bars.
  virtual bool ShowsSetupSteps() const { return false; }

  JSMfcView* view_ = nullptr;
  // The view had its initial update.
  bool viewInitialised_ = false;

  DECLARE_MESSAGE_MAP()

 private:
  void CreateCommandButtons();
  void CreateColumnButtons(const CStringArray& answer);
  void CreateBottomButtons(const CStringArray& answer);
  SIZE MeasureBottomButton(const CommandButtonSpec& spec);
  // The line above the bottom row, across the client area.
  void PlaceRowSeparator(const RECT& client);
  void CentreOnWorkArea();
  CWnd* MakeButton(const CString& label, const RECT& rect, int index);
  void RunButtonScript(const CString& script, bool showError);
  void EndAsOK();
  bool HandleKey(MSG* msg);
  int ButtonIndex(HWND window) const;

  std::vector<CommandButtonSpec> specs_;
  CString title_;
  JSMfcDoc* document_;
  JSDialogLoadCallback onLoad_;
  JSDialogOKCallback onOK_;
  std::intptr_t userData_;
  int commandMode_;
  int hasCommandButtons_ = 0;
  std::vector<CWnd*> buttons_;
  std::vector<CWnd*> ownButtons_;
  CStringArray buttonScripts_;
  int rightColumn_ = 1;
  int onloadDone_ = 0;
  HFONT buttonFont_ = nullptr;
};

// Fits the growth of a dialog to the work area and the minimum size; true
// when it had to change it (wanted then follows).
bool ClampDialogGrowth(SIZE& wanted, SIZE& growth, CWnd* dialog, SIZE available, int minimumWidth, int minimumHeight);

// The document's windowDimensions (or WindowDimensions) answer for the
// platform "windows", at least 200 by 50; (0, 0) when not given.
SIZE GetWindowDimensions(JSMfcDoc* document);
