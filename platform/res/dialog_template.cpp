/*
 * Turns the dialog statements of a resource script into DialogTemplate objects, in two steps.
 * ParseDialogTemplate reads the header at once, sets the block of controls aside as unread text
 * and puts a DialogScript into the bundle. The first FindDialogTemplate for that dialog has the
 * controls read, once, and later calls return the same template. DialogReader does the parsing in
 * both steps, pulling tokens from the statement's lexer. Errors become diagnostics: a header
 * without its place and size drops the dialog, while a faulty control drops only itself.
 */
#include "platform/res/dialog_template.h"

#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/base/strings/utf.h"
#include "platform/res/rc_parser.h"
#include "platform/res/resource_library.h"

namespace pl {
namespace {

constexpr DWORD kChild = 0x40000000 | 0x10000000;  // WS_CHILD | WS_VISIBLE
constexpr DWORD kTabStop = 0x00010000;
constexpr DWORD kGroup = 0x00020000;
constexpr DWORD kBorder = 0x00800000;

// One table serves styles, extended styles and the standard button ids, because Id and Term both
// look names up through KnownStyle. Different names may share a value, as WS_GROUP and
// WS_MINIMIZEBOX do.
struct StyleName {
  std::u16string_view name;
  DWORD value;
};

// The standard style names, as the system's headers define them.
constexpr StyleName kStyleNames[] = {
    {u"WS_OVERLAPPED", 0x00000000},
    {u"WS_POPUP", 0x80000000},
    {u"WS_CHILD", 0x40000000},
    {u"WS_MINIMIZE", 0x20000000},
    {u"WS_VISIBLE", 0x10000000},
    {u"WS_DISABLED", 0x08000000},
    {u"WS_CLIPSIBLINGS", 0x04000000},
    {u"WS_CLIPCHILDREN", 0x02000000},
    {u"WS_MAXIMIZE", 0x01000000},
    {u"WS_CAPTION", 0x00C00000},
    {u"WS_BORDER", 0x00800000},
    {u"WS_DLGFRAME", 0x00400000},
    {u"WS_VSCROLL", 0x00200000},
    {u"WS_HSCROLL", 0x00100000},
    {u"WS_SYSMENU", 0x00080000},
    {u"WS_THICKFRAME", 0x00040000},
    {u"WS_GROUP", 0x00020000},
    {u"WS_TABSTOP", 0x00010000},
    {u"WS_MINIMIZEBOX", 0x00020000},
    {u"WS_MAXIMIZEBOX", 0x00010000},
    {u"WS_EX_DLGMODALFRAME", 0x00000001},
    {u"WS_EX_NOPARENTNOTIFY", 0x00000004},
    {u"WS_EX_TOPMOST", 0x00000008},
    {u"WS_EX_TRANSPARENT", 0x00000020},
    {u"WS_EX_TOOLWINDOW", 0x00000080},
    {u"WS_EX_WINDOWEDGE", 0x00000100},
    {u"WS_EX_CLIENTEDGE", 0x00000200},
    {u"WS_EX_CONTEXTHELP", 0x00000400},
    {u"WS_EX_RIGHT", 0x00001000},
    {u"WS_EX_CONTROLPARENT", 0x00010000},
    {u"WS_EX_STATICEDGE", 0x00020000},
    {u"WS_EX_APPWINDOW", 0x00040000},
    {u"DS_ABSALIGN", 0x01},
    {u"DS_SYSMODAL", 0x02},
    {u"DS_LOCALEDIT", 0x20},
    {u"DS_SETFONT", 0x40},
    {u"DS_MODALFRAME", 0x80},
    {u"DS_NOIDLEMSG", 0x100},
    {u"DS_SETFOREGROUND", 0x200},
    {u"DS_3DLOOK", 0x0004},
    {u"DS_FIXEDSYS", 0x0008},
    {u"DS_NOFAILCREATE", 0x0010},
    {u"DS_CONTROL", 0x0400},
    {u"DS_CENTER", 0x0800},
    {u"DS_CENTERMOUSE", 0x1000},
    {u"DS_CONTEXTHELP", 0x2000},
    {u"DS_SHELLFONT", 0x40 | 0x0008},
    {u"BS_PUSHBUTTON", 0x0},
    {u"BS_DEFPUSHBUTTON", 0x1},
    {u"BS_CHECKBOX", 0x2},
    {u"BS_AUTOCHECKBOX", 0x3},
    {u"BS_RADIOBUTTON", 0x4},
    {u"BS_3STATE", 0x5},
    {u"BS_AUTO3STATE", 0x6},
    {u"BS_GROUPBOX", 0x7},
    {u"BS_USERBUTTON", 0x8},
    {u"BS_AUTORADIOBUTTON", 0x9},
    {u"BS_OWNERDRAW", 0xB},
    {u"BS_LEFTTEXT", 0x20},
    {u"BS_TEXT", 0x0},
    {u"BS_ICON", 0x40},
    {u"BS_BITMAP", 0x80},
    {u"BS_LEFT", 0x100},
    {u"BS_RIGHT", 0x200},
    {u"BS_CENTER", 0x300},
    {u"BS_TOP", 0x400},
    {u"BS_BOTTOM", 0x800},
    {u"BS_VCENTER", 0xC00},
    {u"BS_PUSHLIKE", 0x1000},
    {u"BS_MULTILINE", 0x2000},
    {u"BS_NOTIFY", 0x4000},
    {u"BS_FLAT", 0x8000},
    {u"ES_LEFT", 0x0},
    {u"ES_CENTER", 0x1},
    {u"ES_RIGHT", 0x2},
    {u"ES_MULTILINE", 0x4},
    {u"ES_UPPERCASE", 0x8},
    {u"ES_LOWERCASE", 0x10},
    {u"ES_PASSWORD", 0x20},
    {u"ES_AUTOVSCROLL", 0x40},
    {u"ES_AUTOHSCROLL", 0x80},
    {u"ES_NOHIDESEL", 0x100},
    {u"ES_OEMCONVERT", 0x400},
    {u"ES_READONLY", 0x800},
    {u"ES_WANTRETURN", 0x1000},
    {u"ES_NUMBER", 0x2000},
    {u"SS_LEFT", 0x0},
    {u"SS_CENTER", 0x1},
    {u"SS_RIGHT", 0x2},
    {u"SS_ICON", 0x3},
    {u"SS_BLACKRECT", 0x4},
    {u"SS_GRAYRECT", 0x5},
    {u"SS_WHITERECT", 0x6},
    {u"SS_BLACKFRAME", 0x7},
    {u"SS_GRAYFRAME", 0x8},
    {u"SS_WHITEFRAME", 0x9},
    {u"SS_SIMPLE", 0xB},
    {u"SS_LEFTNOWORDWRAP", 0xC},
    {u"SS_OWNERDRAW", 0xD},
    {u"SS_BITMAP", 0xE},
    {u"SS_ETCHEDHORZ", 0x10},
    {u"SS_ETCHEDVERT", 0x11},
    {u"SS_ETCHEDFRAME", 0x12},
    {u"SS_NOPREFIX", 0x80},
    {u"SS_NOTIFY", 0x100},
    {u"SS_CENTERIMAGE", 0x200},
    {u"SS_RIGHTJUST", 0x400},
    {u"SS_SUNKEN", 0x1000},
    {u"SS_ENDELLIPSIS", 0x4000},
    {u"SS_PATHELLIPSIS", 0x8000},
    {u"LBS_NOTIFY", 0x1},
    {u"LBS_SORT", 0x2},
    {u"LBS_NOREDRAW", 0x4},
    {u"LBS_MULTIPLESEL", 0x8},
    {u"LBS_OWNERDRAWFIXED", 0x10},
    {u"LBS_OWNERDRAWVARIABLE", 0x20},
    {u"LBS_HASSTRINGS", 0x40},
    {u"LBS_USETABSTOPS", 0x80},
    {u"LBS_NOINTEGRALHEIGHT", 0x100},
    {u"LBS_MULTICOLUMN", 0x200},
    {u"LBS_WANTKEYBOARDINPUT", 0x400},
    {u"LBS_EXTENDEDSEL", 0x800},
    {u"LBS_DISABLENOSCROLL", 0x1000},
    {u"LBS_NOSEL", 0x4000},
    {u"LBS_STANDARD", 0x1 | 0x2 | 0x00200000 | 0x00800000},
    {u"CBS_SIMPLE", 0x1},
    {u"CBS_DROPDOWN", 0x2},
    {u"CBS_DROPDOWNLIST", 0x3},
    {u"CBS_OWNERDRAWFIXED", 0x10},
    {u"CBS_OWNERDRAWVARIABLE", 0x20},
    {u"CBS_AUTOHSCROLL", 0x40},
    {u"CBS_OEMCONVERT", 0x80},
    {u"CBS_SORT", 0x100},
    {u"CBS_HASSTRINGS", 0x200},
    {u"CBS_NOINTEGRALHEIGHT", 0x400},
    {u"CBS_DISABLENOSCROLL", 0x800},
    {u"CBS_UPPERCASE", 0x2000},
    {u"CBS_LOWERCASE", 0x4000},
    {u"SBS_HORZ", 0x0},
    {u"SBS_VERT", 0x1},
    {u"SBS_TOPALIGN", 0x2},
    {u"SBS_LEFTALIGN", 0x2},
    {u"SBS_BOTTOMALIGN", 0x4},
    {u"SBS_RIGHTALIGN", 0x4},
    {u"SBS_SIZEGRIP", 0x10},
    {u"UDS_WRAP", 0x1},
    {u"UDS_SETBUDDYINT", 0x2},
    {u"UDS_ALIGNRIGHT", 0x4},
    {u"UDS_ALIGNLEFT", 0x8},
    {u"UDS_AUTOBUDDY", 0x10},
    {u"UDS_ARROWKEYS", 0x20},
    {u"IDOK", 1},
    {u"IDCANCEL", 2},
    {u"IDABORT", 3},
    {u"IDRETRY", 4},
    {u"IDIGNORE", 5},
    {u"IDYES", 6},
    {u"IDNO", 7},
    {u"IDCLOSE", 8},
    {u"IDHELP", 9},
    {u"IDC_STATIC", static_cast<DWORD>(-1)},
};

// The names by their upper-case spelling; the first of a name wins.
const std::unordered_map<std::u16string_view, DWORD>& StylesByName() {
  // Built on first use and never freed, so it stays valid during program exit. The keys are views
  // of the string literals in kStyleNames, which live as long as the program.
  static const auto* byName = [] {
    auto* map = new std::unordered_map<std::u16string_view, DWORD>;
    for (const StyleName& s : kStyleNames) map->emplace(s.name, s.value);
    return map;
  }();
  return *byName;
}

// Only identifiers are looked up, so a quoted "WS_CHILD" is no style. On false, value is left as
// it was and the token is still unread; the callers peek first and consume it after a match.
bool KnownStyle(const RcToken& token, DWORD& value) {
  if (token.kind != RcToken::Kind::kIdentifier) return false;
  std::u16string upper(token.text);
  for (char16_t& c : upper) {
    // Beyond ASCII the name compare's own folding decides.
    if (c >= 0x80) {
      // The map lookup folds only a to z. A name with a character beyond ASCII is therefore
      // compared entry by entry with the token's own Is, at the cost of a pass over the table.
      for (const StyleName& s : kStyleNames) {
        if (token.Is(s.name)) {
          value = s.value;
          return true;
        }
      }
      return false;
    }
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  const auto& byName = StylesByName();
  const auto found = byName.find(upper);
  if (found == byName.end()) return false;
  value = found->second;
  return true;
}

// Each row tells how a keyword's line is laid out and what it implies. With textFirst the line
// begins with a text, as in LTEXT "Name", id, x, y; without it the line begins with the id, as for
// EDITTEXT.
struct ControlKind {
  std::u16string_view keyword;
  std::u16string_view className;
  DWORD style;
  bool textFirst;
  // Bits that pick the control's kind rather than add to it: a kind named in
  // the line replaces the default one (a combo box given CBS_DROPDOWN stays
  // editable instead of turning into CBS_DROPDOWNLIST).
  DWORD kindMask = 0;
};

constexpr ControlKind kControlKinds[] = {
    {u"LTEXT", u"Static", 0x0 | kGroup, true},
    {u"RTEXT", u"Static", 0x2 | kGroup, true},
    {u"CTEXT", u"Static", 0x1 | kGroup, true},
    {u"ICON", u"Static", 0x3, true},
    {u"PUSHBUTTON", u"Button", 0x0 | kTabStop, true},
    {u"DEFPUSHBUTTON", u"Button", 0x1 | kTabStop, true},
    {u"PUSHBOX", u"Button", 0xA | kTabStop, true},
    {u"CHECKBOX", u"Button", 0x2 | kTabStop, true},
    {u"AUTOCHECKBOX", u"Button", 0x3 | kTabStop, true},
    {u"RADIOBUTTON", u"Button", 0x4, true},
    {u"AUTORADIOBUTTON", u"Button", 0x9, true},
    {u"STATE3", u"Button", 0x5 | kTabStop, true},
    {u"AUTO3STATE", u"Button", 0x6 | kTabStop, true},
    {u"GROUPBOX", u"Button", 0x7, true},
    {u"EDITTEXT", u"Edit", 0x0 | kBorder | kTabStop, false},
    {u"LISTBOX", u"ListBox", 0x1 | kBorder, false},
    {u"COMBOBOX", u"ComboBox", 0x1 | kTabStop, false, 0x3},
    {u"SCROLLBAR", u"ScrollBar", 0x0, false},
};

// Keeps no dialog of its own: the template is passed to each call, so one reader may read the
// header and another, over the saved text, the controls. The statement and its lexer are held by
// reference and must outlive the reader.
class DialogReader {
 public:
  explicit DialogReader(RcStatement& statement) : st_(statement), lexer_(statement.Lexer()) {}

  // The header, through the block's BEGIN; false (the statement skipped) when
  // it is not a dialog's.
  bool ReadHeader(DialogTemplate& dialog) {
    dialog.extended = st_.Type().Is(u"DIALOGEX");
    // These bits hold only while no STYLE line is given. Style starts from 0 there, so a STYLE
    // line replaces them and does not add to them.
    dialog.style = 0x80000000 | kBorder | 0x00080000;  // WS_POPUP | WS_BORDER | WS_SYSMENU
    bool styleGiven = false;
    const int headerLine = st_.Type().line;
    if (!Short(dialog.x) || !Comma() || !Short(dialog.y) || !Comma() || !Short(dialog.cx) || !Comma() ||
        !Short(dialog.cy)) {
      st_.Diagnostic(st_.Type(), "dialog without its place and size; statement skipped");
      st_.SkipRest();
      return false;
    }
    // The optional help id must stand on the same line as the dialog's keyword.
    if (dialog.extended && lexer_.Peek().Is(u",") && lexer_.Peek().line == headerLine) {
      lexer_.Next();
      ULONG help = 0;
      if (st_.ReadNumber(help)) dialog.helpId = help;
    }
    for (;;) {
      const RcToken option = lexer_.Peek();
      // At the end of the input there is nothing left to skip, so the reader just reports and
      // gives up; the caller then stores no dialog.
      if (option.kind == RcToken::Kind::kEnd) {
        st_.Diagnostic(st_.Type(), "dialog without BEGIN");
        return false;
      }
      if (option.IsBegin()) {
        lexer_.Next();
        break;
      }
      lexer_.Next();
      if (option.Is(u"STYLE")) {
        // Style writes its result only when the whole list was understood, so a faulty list leaves
        // the previous style in place.
        Style(0, dialog.style);
        styleGiven = true;
      } else if (option.Is(u"EXSTYLE")) {
        Style(0, dialog.exStyle);
      } else if (option.Is(u"CAPTION")) {
        if (lexer_.Peek().kind == RcToken::Kind::kString) dialog.caption = lexer_.Next().text;
        // A caption needs a title bar, so WS_CAPTION is added when no STYLE line has come before.
        // An earlier STYLE line is taken as the full wish and left alone.
        if (!styleGiven) dialog.style |= 0x00C00000;
      } else if (option.Is(u"FONT")) {
        Font(dialog);
      } else if (option.Is(u"MENU")) {
        dialog.menu = Name();
      } else if (option.Is(u"CLASS")) {
        dialog.className = Name().name;
      } else {
        st_.SkipLine(option.line);  // LANGUAGE, CHARACTERISTICS, VERSION
      }
    }
    // Done after the loop because a STYLE line following FONT would replace the style and lose the
    // bit.
    if (dialog.hasFont) dialog.style |= 0x40;  // DS_SETFONT
    return true;
  }

  // The controls, through the block's END.
  void ReadItems(DialogTemplate& dialog) {
    while (ReadItem(dialog)) {
    }
  }

 private:
  // False at the block's END (or the file's end).
  bool ReadItem(DialogTemplate& dialog) {
    const RcToken keyword = lexer_.Next();
    if (keyword.kind == RcToken::Kind::kEnd) {
      st_.Diagnostic(st_.Type(), "dialog without END");
      return false;
    }
    if (keyword.IsEnd()) return false;
    DialogItemTemplate item;
    bool ok = true;
    if (keyword.Is(u"CONTROL")) {
      item.text = Name();
      ok = Comma() && Id(item.id) && Comma();
      if (ok) {
        // The generic form names its class and style outright. Its style list starts from kChild,
        // so NOT WS_VISIBLE can hide the control: 0x50000000 becomes 0x40000000.
        item.className = ClassName(lexer_.Next());
        ok = Comma() && Style(kChild, item.style) && Comma() && Rect(item);
      }
    } else {
      const ControlKind* kind = nullptr;
      for (const ControlKind& k : kControlKinds) {
        if (keyword.Is(k.keyword)) kind = &k;
      }
      if (!kind) {
        st_.Diagnostic(keyword, "unknown dialog control " + ToUtf8(keyword.text) + "; line skipped");
        st_.SkipLine(keyword.line);
        return true;
      }
      item.className = kind->className;
      item.style = kChild | kind->style;
      if (kind->textFirst) {
        item.text = Name();
        ok = Comma();
      }
      ok = ok && Id(item.id) && Comma() && Short(item.x) && Comma() && Short(item.y);
      // An icon's size may be left out, and the item then keeps its initial size. For the other
      // keywords width and height are required.
      if (ok && keyword.Is(u"ICON")) {
        if (More()) ok = Short(item.cx) && Comma() && Short(item.cy);
      } else if (ok) {
        ok = Comma() && Short(item.cx) && Comma() && Short(item.cy);
      }
      if (ok && More()) {
        // The kind bits are cleared first and restored only if the line named no kind. For a
        // COMBOBOX with CBS_DROPDOWN, 0x1 is cleared and 0x2 added, giving 0x2; with only
        // WS_VSCROLL the bits stay 0 and the default 0x1 returns. With a mask of 0 neither step
        // changes anything.
        ok = Style(item.style & ~kind->kindMask, item.style);
        if ((item.style & kind->kindMask) == 0) item.style |= kind->style & kind->kindMask;
      }
    }
    // The trailing fields are told apart by position alone, so a help id can be given only after
    // an extended style.
    if (ok && More()) ok = Style(0, item.exStyle);
    if (ok && More()) {
      ULONG help = 0;
      ok = st_.ReadNumber(help);
      item.helpId = help;
    }
    // The item is still local here, so a half-read control never reaches the dialog.
    if (!ok) {
      st_.Diagnostic(keyword, "dialog control " + ToUtf8(keyword.text) + " is incomplete; line skipped");
      st_.SkipLine(keyword.line);
      return true;
    }
    // Creation data after a control has its own BEGIN and END. If it were left in place, its END
    // would be taken for the dialog's and the remaining controls would be lost.
    if (lexer_.Peek().IsBegin()) SkipData();
    dialog.items.push_back(std::move(item));
    return true;
  }

  bool Rect(DialogItemTemplate& item) {
    return Short(item.x) && Comma() && Short(item.y) && Comma() && Short(item.cx) && Comma() && Short(item.cy);
  }

  // Another comma-led field follows.
  bool More() {
    if (!lexer_.Peek().Is(u",")) return false;
    lexer_.Next();
    return true;
  }

  // Always true, so that it can stand in the && chains: commas between required fields may be
  // missing, and "10 20" reads like "10, 20". More is the strict form, for fields that a comma
  // announces.
  bool Comma() {
    if (lexer_.Peek().Is(u",")) lexer_.Next();
    return true;
  }

  // Keeps the low 16 bits, so a value of 0xFFFFFFFF becomes -1. On failure out is unchanged.
  bool Short(short& out) {
    ULONG value = 0;
    if (!st_.ReadNumber(value)) return false;
    out = static_cast<short>(value);
    return true;
  }

  // Standard names come first, so IDOK gives 1 and IDC_STATIC 0xFFFFFFFF. Other tokens are left
  // unread for the statement's ReadNumber to resolve.
  bool Id(DWORD& out) {
    DWORD known = 0;
    if (KnownStyle(lexer_.Peek(), known)) {
      lexer_.Next();
      out = known;
      return true;
    }
    ULONG value = 0;
    if (!st_.ReadNumber(value)) return false;
    out = value;
    return true;
  }

  // "a | b | NOT c": terms or-ed onto base, NOT terms taken away.
  bool Style(DWORD base, DWORD& out) {
    DWORD value = base;
    for (;;) {
      bool negate = false;
      if (lexer_.Peek().Is(u"NOT")) {
        lexer_.Next();
        negate = true;
      }
      DWORD term = 0;
      if (!Term(term)) return false;
      value = negate ? (value & ~term) : (value | term);
      if (!lexer_.Peek().Is(u"|")) break;
      lexer_.Next();
    }
    out = value;
    return true;
  }

  // A term is a known name, a bracketed list or a number. The bracketed case calls Style again
  // from 0, so NOT (a | b) takes both away in one step.
  bool Term(DWORD& out) {
    if (KnownStyle(lexer_.Peek(), out)) {
      lexer_.Next();
      return true;
    }
    if (lexer_.Peek().Is(u"(")) {
      lexer_.Next();
      if (!Style(0, out)) return false;
      if (!lexer_.Peek().Is(u")")) return false;
      lexer_.Next();
      return true;
    }
    const RcToken token = lexer_.Next();
    if (token.kind != RcToken::Kind::kNumber) {
      st_.Diagnostic(token, "unknown style " + ToUtf8(token.text));
      return false;
    }
    out = token.number;
    return true;
  }

  // A number becomes a numeric id; another token is taken by its text, whether quoted or not.
  ResourceId Name() {
    const RcToken token = lexer_.Next();
    if (token.kind == RcToken::Kind::kNumber) return ResourceId::Number(static_cast<UINT>(token.number));
    return ResourceId{0, token.text};
  }

  // Gives the system classes one spelling, the one kControlKinds uses, so that "BUTTON" in a
  // CONTROL line and a PUSHBUTTON yield the same class name. Other class names keep the script's
  // spelling.
  static std::u16string ClassName(const RcToken& token) {
    for (std::u16string_view known : {u"Button", u"Edit", u"Static", u"ListBox", u"ComboBox", u"ScrollBar"}) {
      if (token.Is(known)) return std::u16string(known);
    }
    return token.text;
  }

  void Font(DialogTemplate& dialog) {
    ULONG value = 0;
    if (!st_.ReadNumber(value)) return;
    dialog.pointSize = static_cast<WORD>(value);
    Comma();
    // Without a face name hasFont stays false and DS_SETFONT is not added, although the point size
    // has been stored.
    if (lexer_.Peek().kind != RcToken::Kind::kString) return;
    dialog.face = lexer_.Next().text;
    dialog.hasFont = true;
    // Weight, italic and charset follow by position, and a line may stop after the face.
    if (More() && st_.ReadNumber(value)) dialog.weight = static_cast<WORD>(value);
    if (More() && st_.ReadNumber(value)) dialog.italic = static_cast<BYTE>(value != 0);
    if (More() && st_.ReadNumber(value)) dialog.charset = static_cast<BYTE>(value);
  }

  // The next token must be the opening BEGIN. It raises depth to 1, nested blocks raise it
  // further, and the loop ends after the matching END or at the end of the input.
  void SkipData() {
    int depth = 0;
    do {
      const RcToken token = lexer_.Next();
      if (token.kind == RcToken::Kind::kEnd) return;
      if (token.IsBegin()) ++depth;
      if (token.IsEnd()) --depth;
    } while (depth > 0);
  }

  RcStatement& st_;
  RcLexer& lexer_;
};

// A dialog as the script has it: the header read, the controls' text set
// aside until the template is first asked for. Most of the program's dialogs
// are never shown in a run, and their controls are most of a script.
class DialogScript : public ResourceItem {
 public:
  // A null controls means the dialog is already complete. Type and name are copied because the
  // statement is needed again later, when the one being parsed is gone.
  DialogScript(ResourceBundle& bundle, const RcStatement& statement, std::unique_ptr<DialogTemplate> dialog,
               std::unique_ptr<RcLexer::Passage> controls)
      : bundle_(bundle),
        type_(statement.Type()),
        name_(statement.Name()),
        dialog_(std::move(dialog)),
        controls_(std::move(controls)) {}

  const DialogTemplate& Template() const {
    // Several threads may ask at the same time: one reads the controls while the others wait, and
    // the template does not change afterwards.
    std::call_once(read_, [this] {
      if (!controls_) return;
      std::vector<std::string> diagnostics;
      RcLexer lexer(diagnostics, *controls_);
      // A fresh statement over the saved text carries the old type and name, so messages still
      // refer to the dialog they belong to.
      RcStatement statement(lexer, bundle_, type_, name_);
      DialogReader(statement).ReadItems(*dialog_);
      // The saved text is dropped once read. The messages go to the bundle separately, because its
      // own parsing ended before this point.
      controls_.reset();
      bundle_.AddLateDiagnostics(diagnostics);
    });
    return *dialog_;
  }

 private:
  ResourceBundle& bundle_;  // owns this item
  const RcToken type_;
  const ResourceId name_;
  // The pointer is fixed but the template behind it can be changed, which lets the const
  // Template() fill in the controls. Its address stays the same for the life of the item.
  const std::unique_ptr<DialogTemplate> dialog_;
  mutable std::unique_ptr<RcLexer::Passage> controls_;  // null once read
  mutable std::once_flag read_;
};

}  // namespace

void ParseDialogTemplate(RcStatement& statement) {
  auto dialog = std::make_unique<DialogTemplate>();
  DialogReader reader(statement);
  if (!reader.ReadHeader(*dialog)) return;
  auto controls = std::make_unique<RcLexer::Passage>();
  // When the block cannot be set aside, the controls are read straight from the script. The
  // passage must then be null, or Template() would try to read the controls a second time.
  if (!statement.Lexer().SetBlockAside(*controls)) {
    reader.ReadItems(*dialog);
    controls.reset();
  }
  statement.Bundle().Put(
      kDialogResourceType, statement.Name(),
      std::make_shared<DialogScript>(statement.Bundle(), statement, std::move(dialog), std::move(controls)));
}

// Null when the bundle has no such dialog. The template belongs to the bundle's item, so the
// caller must not free it. The first call for a dialog also pays for reading its controls.
const DialogTemplate* FindDialogTemplate(const ResourceBundle& bundle, const ResourceId& id) {
  const auto* script = bundle.Find<DialogScript>(kDialogResourceType, id);
  return script ? &script->Template() : nullptr;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE module, const ResourceId& id) {
  // A null module stands for the program's own resources.
  const ResourceBundle* bundle = GetResourceBundle(module ? module : ProgramResourceHandle());
  return bundle ? FindDialogTemplate(*bundle, id) : nullptr;
}

}  // namespace pl
