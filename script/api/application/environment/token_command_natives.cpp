/*
 * Gives scripts functions that split text into tokens, run a command by name and open the command
 * list's dialog. The splitting is done by SplitTokens, which needs no script engine;
 * GetTokensNative converts its two arguments, calls it and copies the tokens into a script array.
 * Running a command is the delicate part: the page's open edit is suspended first and resumed
 * afterwards, and the pointer to the page is watched in between because the command may close it.
 */
#include "script/api/application/environment/token_command_natives.h"

#include "engine/document/core/corvel_doc.h"
#include "foundation/memory/lazy_ptr_array.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/environment/text_natives.h"
#include "script/api/commands/command_call.h"
#include "script/commands/run_js_command.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

bool IsWhiteSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// Serves both runCommand and popupCommand. Too few arguments is an error, but the result of
// running the name is not looked at, so the script gets undefined either way.
bool RunCommandNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (args.length() < 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"");
    return false;
  }
  CString name;
  if (!JSValueToCString(cx, args[0], name)) return false;
  // Cuts at the first dot, not the last: "Note Args.htm" becomes "Note Args", and "a.b.htm" would
  // become "a".
  const int dot = name.Find(u'.');
  if (dot >= 0) name = name.Left(dot);
  // The command's edits are steps of their own, not part of the running
  // script's open edit; the page may close meanwhile.
  CorvelDoc* page = GetJSCurrentDocument();
  // Stays null unless the edit status is 2, an open edit; the steps after the command then do
  // nothing.
  EditCheckpoint* suspended = page && page->GetEditStatus() == 2 ? page->SuspendEdits() : nullptr;
  LazyPtrArray* watch = suspended ? host::WatchedPointers(page) : nullptr;
  // The list holds the address of this local, so it must be taken out again before the function
  // returns. The tests of page below count on the pointer being cleared when the page closes.
  if (watch) watch->Add(&page);
  // The name itself is not passed on: runCommand('x', 1, 'two') hands over two values, starting at
  // 1. The length check above keeps the count from going below zero.
  RunJSCommandByName(name, static_cast<int>(args.length()) - 1, args.array() + 1);
  if (watch && page) watch->Remove(&page);
  if (suspended && page) page->ResumeEdits(suspended);
  return true;
}

bool EditCommandList(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  const ApplicationNeighbours& n = GetApplicationNeighbours();
  if (n.runEditCommandsDialog) n.runEditCommandsDialog();
  // The command files may have changed on disk: the menus follow them even
  // when the dialog could not run.
  if (n.rebuildCommandListMenus) n.rebuildCommandListMenus();
  if (!n.runEditCommandsDialog) {
    return ReportEmptySlot(cx, "ApplicationNeighbours.runEditCommandsDialog", "editCommandList");
  }
  return true;
}

constexpr JSFunctionSpec kTokenCommandFunctions[] = {
    JS_GUARDED_FN("getTokens", GetTokensNative, 2, 0),
    JS_GUARDED_FN("popupCommand", RunCommandNative, 1, 0),
    JS_GUARDED_FN("runCommand", RunCommandNative, 1, 0),
    JS_GUARDED_FN("editCommandList", EditCommandList, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationTokenCommandFunctions() { return kTokenCommandFunctions; }

// A token is kept as a start and a length and copied only when it ends. For "a,,b" with ",", index
// 1 ends "a", index 2 finds length 0 and adds nothing, and the end of the text adds "b".
std::vector<CString> SplitTokens(std::u16string_view text, std::u16string_view separators) {
  const bool whiteSpaceSeparates = separators.find(u' ') != std::u16string_view::npos;
  auto separates = [&](char16_t c) {
    return separators.find(c) != std::u16string_view::npos || (whiteSpaceSeparates && IsWhiteSpace(c));
  };
  std::vector<CString> tokens;
  size_t start = 0, length = 0;
  auto endToken = [&](size_t next) {
    if (length > 0) tokens.emplace_back(text.substr(start, length));
    start = next;
    length = 0;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (separates(c)) {
      endToken(i + 1);
      continue;
    }
    size_t taken = 1;
    if (c == u'"' || c == u'\'') {
      // The position counts from the opening quote, so a result of 4 takes five characters.
      // Without a closing quote the quote is an ordinary character, and a later separator still
      // ends the token.
      const int close = FindClosingQuote(text.substr(i));
      if (close > 0) taken = static_cast<size_t>(close) + 1;
    } else if (c == u'\\' && i + 1 < text.size()) {
      taken = 2;
    }
    length += taken;
    // The loop's own increment supplies the last step.
    i += taken - 1;
  }
  endToken(text.size());
  return tokens;
}

bool GetTokensNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() != 2) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"getTokens");
    return false;
  }
  CString text, separators;
  if (!JSValueToCString(cx, args[0], text) || !JSValueToCString(cx, args[1], separators)) return false;
  const std::vector<CString> tokens = SplitTokens(text.View(), separators.View());
  // The array and each item are rooted because making the strings can start a garbage collection.
  JS::RootedObject array(cx, JS::NewArrayObject(cx, tokens.size()));
  if (!array) return false;
  JS::RootedValue item(cx);
  for (size_t i = 0; i < tokens.size(); ++i) {
    JSString* string = JSNewStringFromCString(cx, tokens[i]);
    if (!string) return false;
    item.setString(string);
    if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), item)) return false;
  }
  args.rval().setObject(*array);
  return true;
}
