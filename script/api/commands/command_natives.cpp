/*
 * Lets page scripts test and run editor commands by number, for the document object they call on.
 * Templates make one native function out of each command number, so most table rows need no code
 * of their own; natives that take a text look it up in a list of choices first. Commands are sent
 * through SendCommand, which reads the called name for its messages and so has to run before a
 * result is set. State is read back from the commands' checked marks or from CommandNeighbours
 * slots, which can be empty. Nothing is remembered between calls.
 */
#include "script/api/commands/command_natives.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/view/corvel_view.h"
#include "script/api/commands/command_call.h"
#include "script/api/commands/command_neighbours.h"
#include "script/api/commands/document_commands.h"
#include "script/api/routines/command_probe.h"
#include "script/api/routines/page_windows.h"
#include "script/api/routines/script_selection.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"

namespace {

// The number is a template argument because a native is a plain function pointer and can't carry
// data of its own.
template <UINT Command>
bool CanRun(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // A test answers false for a disabled command and raises no error, so scripts can ask before
  // they run one.
  args.rval().setBoolean(IsDocumentCommandEnabled(Command, CommandTarget(args)) != 0);
  return true;
}

// Nothing is tested first here; a command that can't run is dealt with on the sending path, under
// the name the script called.
template <UINT Command>
bool RunCommand(JSContext* cx, unsigned argc, JS::Value* vp) {
  return SendCommand(cx, JS::CallArgsFromVp(argc, vp), Command);
}

// Commands that change the page outside the editing path.
template <UINT Command>
bool RunChangingPage(JSContext* cx, unsigned argc, JS::Value* vp) {
  // The scope object has to live until SendCommand has returned, so that the whole command runs
  // inside it.
  JSDocChangeScope change;
  return SendCommand(cx, JS::CallArgsFromVp(argc, vp), Command);
}

// Commands that act on the editing view's selection as it stands now.
template <UINT Command>
bool RunOnViewSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CView* view = CommandEditingView(args);
  // Without an editing view the call fails before the selection is touched, and no message is
  // reported here.
  if (!view) return false;
  // Both steps come before the command, which would otherwise work on a selection that is not yet
  // up to date.
  ReportPendingSelectionChanges();
  CompleteViewSelection(view);
  return SendCommand(cx, args, Command);
}

// Only the page's own script detaches it from its template.
bool DetachFromTemplate(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = CommandPage(args);
  // The page is the one whose document object was called, the current document the one whose
  // script runs. They differ when a script reaches into another page.
  if (!page || page != GetJSCurrentDocument()) return false;
  // Opened only after the check, so a refused call leaves the page's edit groups as they were.
  page->BeginEditGroup();
  return SendCommand(cx, args, 32364);
}

// One accepted text and the number of its command; several texts may share a number, as bq and
// blockquote do.
struct Choice {
  const char16_t* value;
  UINT command;
};

// The command the text names; the empty text only when listed as such.
UINT Chosen(const CString& text, std::initializer_list<Choice> choices) {
  for (const Choice& choice : choices) {
    // Case is ignored, so H2 finds h2. An empty value in the list matches only an empty text.
    const bool match = *choice.value ? text.CompareNoCase(choice.value) == 0 : text.IsEmpty();
    if (match) return choice.command;
  }
  // Zero stands for no match, so it can't be used as a command number in a list.
  return 0;
}

// The name is used for argument errors only; SendCommand reads the called name for itself.
bool RunChosen(JSContext* cx, unsigned argc, JS::Value* vp, const char* name, std::initializer_list<Choice> choices) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text;
  if (!ParseJSArgs(cx, argc, args.array(), name, u"%S", &text)) return false;
  const UINT command = Chosen(text, choices);
  // An unknown text fails without a message and sends nothing.
  return command && SendCommand(cx, args, command);
}

bool SetTextFormat(JSContext* cx, unsigned argc, JS::Value* vp) {
  // The empty text and none are the same choice, 30125.
  return RunChosen(cx, argc, vp, "setTextFormat",
                   {{u"", 30125},
                    {u"none", 30125},
                    {u"p", 30126},
                    {u"h1", 30127},
                    {u"h2", 30128},
                    {u"h3", 30129},
                    {u"h4", 30130},
                    {u"h5", 30131},
                    {u"h6", 30132},
                    {u"blockquote", 30133},
                    {u"bq", 30133},
                    {u"pre", 30134}});
}

bool SetListTag(JSContext* cx, unsigned argc, JS::Value* vp) {
  // An empty text has a command of its own here, 32150. The menu and dir lists that getListTag can
  // report are not accepted.
  return RunChosen(cx, argc, vp, "setListTag", {{u"", 32150}, {u"ul", 30038}, {u"ol", 30037}, {u"dl", 30092}});
}

bool SetRulerUnits(JSContext* cx, unsigned argc, JS::Value* vp) {
  // There is no empty entry, so an empty text fails like an unknown unit.
  return RunChosen(cx, argc, vp, "setRulerUnits", {{u"cm", 30226}, {u"in", 30225}, {u"px", 30224}});
}

// Shared by the setter and the getter, so that a text the getter answers is one the setter
// accepts.
constexpr Choice kAlignments[] = {{u"left", 30003}, {u"center", 30004}, {u"right", 30005}, {u"justify", 30014}};

// An empty text takes the alignment off through the editing view.
bool SetTextAlignment(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text;
  if (!ParseJSArgs(cx, argc, args.array(), "setTextAlignment", u"%S", &text)) return false;
  if (text.IsEmpty()) {
    // Set at once because this branch doesn't go through SendCommand, which would do it.
    args.rval().setUndefined();
    CView* view = CommandEditingView(args);
    // With no view there is no alignment to take off, and the call succeeds.
    if (!view) return true;
    const auto remove = GetCommandNeighbours().removeAlignment;
    // The name is written out because the result is already set and the callee can't be read any
    // more.
    if (!remove) return ReportEmptySlot(cx, "CommandNeighbours.removeAlignment", "setTextAlignment");
    return remove(view);
  }
  for (const Choice& choice : kAlignments) {
    if (text.CompareNoCase(choice.value) == 0) return SendCommand(cx, args, choice.command);
  }
  // An unknown alignment fails without a message, as in RunChosen.
  return false;
}

// The first of the choices whose command is checked, else "".
bool FirstChecked(JSContext* cx, const JS::CallArgs& args, std::initializer_list<Choice> choices) {
  // Stays empty when none is checked, which scripts see as an empty string and not as an error.
  const char16_t* answer = u"";
  // The order of the choices decides when several commands are checked at once: with left and
  // center both checked, the answer is left.
  for (const Choice& choice : choices) {
    if (IsDocumentCommandChecked(choice.command, CommandTarget(args))) {
      answer = choice.value;
      break;
    }
  }
  // Null when the string can't be made; the failure is passed on.
  JSString* string = JS_NewUCStringCopyZ(cx, answer);
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

bool GetTextAlignment(JSContext* cx, unsigned argc, JS::Value* vp) {
  // The entries are named one by one because an initializer list can't be made from an array.
  return FirstChecked(cx, JS::CallArgsFromVp(argc, vp),
                      {kAlignments[0], kAlignments[1], kAlignments[2], kAlignments[3]});
}

bool GetListTag(JSContext* cx, unsigned argc, JS::Value* vp) {
  // Ordered and unordered lists are tested first, and menu and dir can be answered although
  // setListTag refuses them.
  return FirstChecked(cx, JS::CallArgsFromVp(argc, vp),
                      {{u"ol", 30037}, {u"ul", 30038}, {u"dl", 30092}, {u"menu", 30093}, {u"dir", 30094}});
}

// The slot names are arrays of their own because a string literal can't be a template argument.
constexpr char kGridShownSlot[] = "CommandNeighbours.gridShown";
constexpr char kRulersShownSlot[] = "CommandNeighbours.rulersShown";
constexpr char kSnapToGridSlot[] = "CommandNeighbours.snapToGrid";

// A frame switch: the command toggles it, so it runs only when the frame's
// state differs from the one wanted.
template <UINT Command, bool (*CommandNeighbours::*State)(CorvelFrame*), const char* Slot>
bool SetFrameSwitch(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // One function serves three script names, so the name for messages comes from the call. It is
  // read first, while the result is still unset.
  const std::string name = CalledNativeName(cx, args);
  bool on = false;
  if (!ParseJSArgs(cx, argc, args.array(), name.c_str(), u"%B", &on)) return false;
  CorvelFrame* frame = GetDocumentCorvelFrame(CommandTarget(args));
  const auto state = GetCommandNeighbours().*State;
  // An empty slot is reported only when there is a frame whose state would have to be asked.
  if (frame && !state) return ReportEmptySlot(cx, Slot, name.c_str());
  // With the grid shown, setShowGrid(true) sends nothing and setShowGrid(false) sends 30223 once.
  // Sending it without this comparison would switch the grid the wrong way.
  if (frame && state(frame) != on) return SendCommand(cx, args, Command);
  // Reached when the state is already right or there is no frame; both count as success.
  args.rval().setUndefined();
  return true;
}

// A test and its command must carry the same number, as canUndo and undo do with 57643, or scripts
// would be told about another command. The SetFrameSwitch rows stand in parentheses because the
// commas of their template arguments would otherwise split the macro's arguments.
constexpr JSFunctionSpec kCommandRows[] = {
    JS_GUARDED_FN("canApplyTemplate", CanRun<32092>, 0, 0),
    JS_GUARDED_FN("canClipPaste", CanRun<57637>, 0, 0),
    JS_GUARDED_FN("canDecreaseColspan", CanRun<30172>, 0, 0),
    JS_GUARDED_FN("canDecreaseRowspan", CanRun<30171>, 0, 0),
    JS_GUARDED_FN("canDeleteTableColumn", CanRun<30176>, 0, 0),
    JS_GUARDED_FN("canDeleteTableRow", CanRun<30174>, 0, 0),
    JS_GUARDED_FN("canIncreaseColspan", CanRun<30170>, 0, 0),
    JS_GUARDED_FN("canIncreaseRowspan", CanRun<30169>, 0, 0),
    JS_GUARDED_FN("canInsertTableColumns", CanRun<30175>, 0, 0),
    JS_GUARDED_FN("canInsertTableRows", CanRun<30173>, 0, 0),
    JS_GUARDED_FN("canMakeNewEditableRegion", CanRun<32068>, 0, 0),
    JS_GUARDED_FN("canMarkSelectionAsEditable", CanRun<32342>, 0, 0),
    JS_GUARDED_FN("canMergeTableCells", CanRun<30162>, 0, 0),
    JS_GUARDED_FN("canPlayPlugin", CanRun<32359>, 0, 0),
    JS_GUARDED_FN("canRedo", CanRun<57644>, 0, 0),
    JS_GUARDED_FN("canRemoveEditableRegion", CanRun<32060>, 0, 0),
    JS_GUARDED_FN("canSelectTable", CanRun<32014>, 0, 0),
    JS_GUARDED_FN("canSelectColumn", CanRun<32260>, 0, 0),
    JS_GUARDED_FN("canShowListPropertiesDialog", CanRun<32151>, 0, 0),
    JS_GUARDED_FN("canShowInsertTableRowsOrColumnsDialog", CanRun<32382>, 0, 0),
    JS_GUARDED_FN("canSplitTableCell", CanRun<32057>, 0, 0),
    JS_GUARDED_FN("canStopPlugin", CanRun<32360>, 0, 0),
    JS_GUARDED_FN("canUndo", CanRun<57643>, 0, 0),
    JS_GUARDED_FN("clipCopy", RunCommand<57634>, 0, 0),
    JS_GUARDED_FN("clipCut", RunCommand<57635>, 0, 0),
    JS_GUARDED_FN("clipPaste", RunCommand<57637>, 0, 0),
    JS_GUARDED_FN("convertWidthsToPercent", RunCommand<32013>, 0, 0),
    JS_GUARDED_FN("convertWidthsToPixels", RunCommand<32012>, 0, 0),
    JS_GUARDED_FN("decreaseColspan", RunCommand<30172>, 0, 0),
    JS_GUARDED_FN("decreaseRowspan", RunCommand<30171>, 0, 0),
    JS_GUARDED_FN("deleteTableColumn", RunCommand<30176>, 0, 0),
    JS_GUARDED_FN("deleteTableRow", RunCommand<30174>, 0, 0),
    JS_GUARDED_FN("increaseColspan", RunCommand<30170>, 0, 0),
    JS_GUARDED_FN("increaseRowspan", RunCommand<30169>, 0, 0),
    JS_GUARDED_FN("indent", RunCommand<32008>, 0, 0),
    JS_GUARDED_FN("outdent", RunCommand<32009>, 0, 0),
    JS_GUARDED_FN("markSelectionAsEditable", RunCommand<32342>, 0, 0),
    JS_GUARDED_FN("newEditableRegion", RunCommand<32068>, 0, 0),
    JS_GUARDED_FN("removeEditableRegion", RunCommand<32060>, 0, 0),
    JS_GUARDED_FN("mergeTableCells", RunCommand<30162>, 0, 0),
    JS_GUARDED_FN("playAllPlugins", RunCommand<32361>, 0, 0),
    JS_GUARDED_FN("playPlugin", RunCommand<32359>, 0, 0),
    JS_GUARDED_FN("stopAllPlugins", RunCommand<32362>, 0, 0),
    JS_GUARDED_FN("stopPlugin", RunCommand<32360>, 0, 0),
    JS_GUARDED_FN("removeAllTableHeights", RunCommand<32010>, 0, 0),
    JS_GUARDED_FN("removeAllTableWidths", RunCommand<32011>, 0, 0),
    JS_GUARDED_FN("removeColumnWidth", RunCommand<32261>, 0, 0),
    JS_GUARDED_FN("selectTable", RunCommand<32014>, 0, 0),
    JS_GUARDED_FN("showFontColorDialog", RunCommand<30278>, 0, 0),
    JS_GUARDED_FN("showInsertTableRowsOrColumnsDialog", RunCommand<32382>, 0, 0),
    JS_GUARDED_FN("doDeferredTableUpdate", RunCommand<20004>, 0, 0),
    JS_GUARDED_FN("showPagePropertiesDialog", RunChangingPage<30252>, 0, 0),
    JS_GUARDED_FN("undo", RunChangingPage<57643>, 0, 0),
    JS_GUARDED_FN("redo", RunChangingPage<57644>, 0, 0),
    JS_GUARDED_FN("selectAll", RunOnViewSelection<30009>, 0, 0),
    JS_GUARDED_FN("showListPropertiesDialog", RunOnViewSelection<32151>, 0, 0),
    JS_GUARDED_FN("detachFromTemplate", DetachFromTemplate, 0, 0),
    JS_GUARDED_FN("setTextFormat", SetTextFormat, 1, 0),
    JS_GUARDED_FN("setTextAlignment", SetTextAlignment, 1, 0),
    JS_GUARDED_FN("setListTag", SetListTag, 1, 0),
    JS_GUARDED_FN("setRulerUnits", SetRulerUnits, 1, 0),
    JS_GUARDED_FN("getTextAlignment", GetTextAlignment, 0, 0),
    JS_GUARDED_FN("getListTag", GetListTag, 0, 0),
    JS_GUARDED_FN("setShowGrid", (SetFrameSwitch<30223, &CommandNeighbours::gridShown, kGridShownSlot>), 1, 0),
    JS_GUARDED_FN("setShowRulers", (SetFrameSwitch<30220, &CommandNeighbours::rulersShown, kRulersShownSlot>), 1, 0),
    JS_GUARDED_FN("setSnapToGrid", (SetFrameSwitch<30222, &CommandNeighbours::snapToGrid, kSnapToGridSlot>), 1, 0),
};

}  // namespace

// The span covers the static table and stays valid after the return.
std::span<const JSFunctionSpec> CommandDocumentFunctions() { return kCommandRows; }
