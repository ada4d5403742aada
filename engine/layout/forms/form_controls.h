// The child controls that show form elements in the editing view. Each keeps
// its element's run, marks its window with the "Creator Run" property and
// the four colour properties, and leaves the child-window map when its window
// goes. In a page the controls are inert: every mouse message goes on to the
// view, so a click selects the element; in a script form they are live and
// run the element's script handlers.
//
// In a page the controls hold their own content (text, check mark, option
// strings, selection) and draw it. In a script form the buttons, fields,
// lists and drop-downs are the toolkit's standard controls, which the user
// types into and clicks, and which tell their parent through the standard
// notifications. The view items talk to both through the methods below, the
// same names the standard control wrappers use.
#pragma once

#include <vector>

#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

// What the window hosting the controls (the editing view, the script-form
// view) offers them. The controls reach it through their parent window's
// object.
class FormHostView {
 public:
  virtual ~FormHostView() = default;
  virtual HWND GetFormParentWindow() = 0;
  // The document shown; null when none.
  virtual CorvelDoc* GetFormDocument() = 0;
  virtual bool IsScriptForm() { return false; }
  // The permissions the script form's scripts run with (none elsewhere).
  virtual bool ScriptMayEdit() { return false; }
  virtual bool ScriptMayOpenDocuments() { return false; }
  virtual bool IsThumbnailView() { return false; }
  // Runs the element's handler attribute for a script event; false when no
  // script ran. The handler's answer comes back as text.
  virtual bool RunFormEventHandler(Run* /*element*/, const char16_t* /*eventName*/, const char16_t* /*handler*/,
                                   const MSG& /*msg*/, CString* /*result*/) {
    return false;
  }
  // Runs a script function of the document with the element as `this`; false
  // when no script ran.
  virtual bool CallFormScript(Run* /*element*/, const char16_t* /*function*/, CString* /*result*/) { return false; }
  // Gives the element's script object the value as a string property (never
  // as script source); false when no script object took it.
  virtual bool AssignFormValue(Run* /*element*/, const CString& /*value*/) { return false; }
  // A page-number image of a script form took the focus.
  virtual void OnPageNumberFocus(int /*pageNumber*/) {}
};

// The host view among the window's parent and grandparent (the parts of a
// file control sit one level deeper); null when neither is one.
FormHostView* FormHostOf(HWND window);

inline constexpr const char16_t* kCreatorRunProperty = u"Creator Run";
inline constexpr const char16_t* kUseBackColorProperty = u"Use Back Color";
inline constexpr const char16_t* kBackColorProperty = u"Back Color";
inline constexpr const char16_t* kUseTextColorProperty = u"Use Text Color";
inline constexpr const char16_t* kTextColorProperty = u"Text Color";

// Styles of the controls (besides WS_CHILD).
inline constexpr DWORD kFormStylePushButton = 0x0;
inline constexpr DWORD kFormStyleRadio = 0x4;
inline constexpr DWORD kFormStyleAutoCheckBox = 0x3;
inline constexpr DWORD kFormStyleOwnerDraw = 0xB;
inline constexpr DWORD kFormStyleEdit = 0x811080;
inline constexpr DWORD kFormStylePassword = 0x20;
inline constexpr DWORD kFormStyleMultiLine = 0x8300044;
inline constexpr DWORD kFormStyleHScroll = 0x100000;
inline constexpr DWORD kFormStyleAutoHScroll = 0x80;
inline constexpr DWORD kFormStyleDropDownList = 0x210003;
inline constexpr DWORD kFormStyleDropDown = 0x210042;
inline constexpr DWORD kFormStyleListBox = 0xA10001;
inline constexpr DWORD kFormStyleMultiListBox = 0xA10801;
inline constexpr DWORD kFormStyleFileContainer = 0x40010000;
inline constexpr DWORD kFormStyleParameterList = 0x40810285;

class FormControl : public CWnd {
 public:
  FormControl(Run* creator, int formKind) : creatorRun(creator), kind(formKind) {}
  ~FormControl() override;

  // A hidden child of parent; marks the window with its run.
  bool CreateControl(DWORD exStyle, DWORD style, const CString& text, const RECT& r, HWND parent, int id);

  // Button state.
  void SetCheck(int check);
  int GetCheck() const;
  // List and combo content.
  int AddString(const CString& text);
  void ResetContent();
  int GetCount() const { return static_cast<int>(strings_.size()); }
  const CString& GetString(int index) const { return strings_[static_cast<size_t>(index)]; }
  void SetCurSel(int index);
  int GetCurSel() const;
  void SetSel(int index, bool on);
  bool GetSel(int index) const;
  void SetTopIndex(int index);
  int GetTopIndex() const;
  void SetItemData(int index, int value);
  int GetItemData(int index) const;
  // Edit limits.
  void LimitText(int chars);
  int GetLimitText() const { return limit_; }
  // Font (not owned) and redraw.
  virtual void SetFont(HFONT font);
  HFONT GetFont() const { return font_; }
  void SetRedraw(bool on);
  bool IsRedrawOn() const { return redraw_; }

  // Writes the four colour properties (palette-relative colours).
  void SetColorProperties(int useBack, COLORREF back, int useText, COLORREF text);
  void RemoveColorProperties();

  // Whether this is a standard control of a script form.
  bool IsLive() const { return live_; }

  Run* creatorRun;
  int kind;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Button-class controls and edits decide by the nearest host among their
  // parent and grandparent, the others by their parent alone.
  virtual bool HostFromGrandparent() const { return false; }
  // Mouse handling of a script form; true when the control handled it.
  virtual bool OnScriptFormMouse(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void PaintContent(CDC& dc, const RECT& client);
  // The focus came (gained) or went.
  virtual void OnFocusChange(bool /*gained*/) {}
  FormHostView* Host() const;
  bool InScriptForm() const;

 private:
  void Forget();
  // The standard control class a script form gives this kind (null: the
  // control draws itself there too).
  const char16_t* LiveClass() const;
  // The list or combo box message of the kind.
  UINT ListMessage(UINT listBox, UINT comboBox) const;

  bool live_ = false;
  int check_ = 0;
  std::vector<CString> strings_;
  std::vector<char> selected_;
  std::vector<int> itemData_;
  int current_ = -1;
  int top_ = 0;
  int limit_ = 0;
  HFONT font_ = nullptr;
  bool redraw_ = true;
};

// Re-sends a mouse message to the hosting view, the point moved into the
// view's client coordinates.
void ForwardMouseToView(CWnd* control, UINT message, WPARAM flags, POINT point);

class FormItemButton : public FormControl {
 public:
  using FormControl::FormControl;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  bool HostFromGrandparent() const override { return true; }
  // In a script form a plain push button is the default one while it has
  // the focus.
  void OnFocusChange(bool gained) override;
};

class FormItemImage : public FormControl {
 public:
  // An onClick that calls showPageNum( makes a page-number image, numbered by
  // the integer that follows.
  FormItemImage(Run* creator, int formKind);
  int pageNumber = -1;  // -1: not a page-number image

 protected:
  void OnFocusChange(bool gained) override;
};

class FormItemColorButton : public FormControl {
 public:
  using FormControl::FormControl;
  // -1 for no colour.
  COLORREF color = static_cast<COLORREF>(-1);
};

class FormItemEdit : public FormControl {
 public:
  using FormControl::FormControl;
  // Keys go to the element's onKeyDown, onKeyUp and onKeyPress handlers in a
  // script form; an answer of "false" or "0" swallows the key.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  bool HostFromGrandparent() const override { return true; }
};

// The edit of property inspectors: no border of its own.
class FormItemFloaterEdit : public FormItemEdit {
 public:
  using FormItemEdit::FormItemEdit;
};

// Sized as a system combo box is, by the height of its dropped list; the
// page shows the closed field, one line of its font high, with its button.
class FormItemComboBox : public FormControl {
 public:
  using FormControl::FormControl;
  void SetFont(HFONT font) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Measured once per font: the view moves its controls at every layout.
  int ClosedHeight();
  int closedHeight_ = 0;
};

// List boxes; the parameter list and the tree show their rows the same way.
class FormItemListBox : public FormControl {
 public:
  using FormControl::FormControl;
};

// A text field and a browse button in one container window.
class FormItemFile : public FormControl {
 public:
  using FormControl::FormControl;
  ~FormItemFile() override;
  bool CreateParts(const CString& buttonCaption);
  // Sizes and places the parts from the kept sizes, margins and baselines.
  void Arrange();

  FormItemEdit* edit = nullptr;      // owned
  FormItemButton* button = nullptr;  // owned
  SIZE editSize{0, 0};
  SIZE buttonSize{0, 0};
  RECT editMargins{0, 0, 0, 0};
  RECT buttonMargins{0, 0, 0, 0};
  int editBaseline = 0;
  int buttonBaseline = 0;
  // Asks the form's script for a file and gives the element its path.
  void Browse();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnScriptFormMouse(UINT message, WPARAM wParam, LPARAM lParam) override;
};
