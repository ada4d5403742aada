/*
 * Gives page scripts the document functions for copying and pasting, replacing the whole markup,
 * inserting objects and links, and handling behaviors. Copy and paste take the range selected in
 * the page's view and hand it to SelectionClipboard; markup given by a script is first packed as a
 * clipboard HTML block. Work that belongs to the application goes through the slots of
 * GetClipboardNeighbours, which may be empty, so each use checks its slot first. The behavior
 * functions share one check that has to pass before their slot is called.
 */
#include "script/api/editing/clipboard_natives.h"

#include <cstdio>

#include "engine/document/commands/doc_resource_texts.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/source/source_replacement.h"
#include "engine/edit/paste/selection_clipboard.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/object_selections.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/text_utils.h"
#include "platform/base/strings/utf.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/data_object.h"
#include "script/api/commands/command_call.h"
#include "script/api/roles/role_permissions.h"
#include "script/api/routines/native_results.h"
#include "script/api/routines/page_windows.h"
#include "script/api/routines/script_selection.h"
#include "script/api/routines/view_selection_range.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"

namespace {

// copyKind of the clipboard's copy and mode of its paste.
constexpr int kCopyMarkup = 0;
constexpr int kCopyText = 1;
constexpr int kPasteAsMarkup = 0;
constexpr int kPasteText = 1;
// Pastes from a data object that the caller passes along.
constexpr int kPasteDataObject = 2;
// The replacements of a page's whole markup, and the label they show.
constexpr int kReplaceWholeMarkupOpcode = 28;
// Used when a script passes false as the second argument of setOuterHTML.
constexpr int kReplaceWholeMarkupQuietOpcode = 29;
constexpr UINT kReplaceMarkupLabelId = 6064;

// Plain bytes, because the markers are searched in the UTF-8 text whose offsets the header counts.
// They must stay equal to the wide texts that MakeScriptHtmlFormat inserts.
constexpr char kStartMarker[] = "<!--StartFragment-->";
constexpr char kEndMarker[] = "<!--EndFragment-->";

// False without a page, a view or a range in that view; the range must not be used then. Whether
// the range is complete is not passed on.
bool ViewRange(CorvelDoc* page, RunRange& range) {
  CView* view = page ? FindFirstDocOfKind(page, false) : nullptr;
  bool complete = false;
  return view && GetViewSelectionRange(view, range, complete);
}

// The kind is a template argument because the function table needs a separate native for each
// script name, and the script passes no argument to choose by. Without a range nothing is copied
// and the call still succeeds.
template <int Kind>
bool ClipCopy(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  RunRange range;
  if (ViewRange(page, range)) SelectionClipboard(*page).Copy(range, false, Kind);
  return true;
}

// True even when there is no range, so a paste without a selection does nothing and raises no
// script error.
bool PasteFromClipboard(CorvelDoc* page, int mode) {
  RunRange range;
  if (ViewRange(page, range)) SelectionClipboard(*page).Paste(range, false, mode, true, nullptr, nullptr, false);
  return true;
}

bool ClipPasteText(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  return PasteFromClipboard(NativeDocumentPage(args), kPasteText);
}

bool ClipPasteHTML(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  const ClipboardNeighbours& n = GetClipboardNeighbours();
  // Without templates the clipboard can hold no repeat entry; markup is pasted.
  if (page && !n.canPasteRepeatEntry) NoteEmptySlot("ClipboardNeighbours.canPasteRepeatEntry");
  if (page && !n.pasteRepeatEntry) NoteEmptySlot("ClipboardNeighbours.pasteRepeatEntry");
  if (page && n.canPasteRepeatEntry && n.pasteRepeatEntry && n.canPasteRepeatEntry(page)) {
    // Only here does the script get a boolean, telling whether the repeat entry was pasted. The
    // markup paste below leaves the result undefined.
    args.rval().setBoolean(n.pasteRepeatEntry(page));
    return true;
  }
  return PasteFromClipboard(page, kPasteAsMarkup);
}

// Stands behind both the text and the HTML question, since the answer depends on the selection
// alone. A caret is an empty range and gives false.
bool CanClipCopy(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  RunRange range;
  args.rval().setBoolean(ViewRange(NativeDocumentPage(args), range) && range.IsNonEmpty());
  return true;
}

// Places where a marker goes: after the '>' of "<body", before "</body>";
// npos when the text lacks it.
size_t StartMarkerPlace(const CString& html) {
  const int body = html.Find(u"<body");
  if (body < 0) return std::u16string::npos;
  // Searching on from the tag's start passes over its attributes. In <html><body id=a>hi the tag
  // starts at 6 and its '>' stands at 16, so the place is 17, just before "hi".
  const int close = html.Find(u'>', body);
  return close < 0 ? std::u16string::npos : static_cast<size_t>(close) + 1;
}

std::string HeaderText(size_t startHtml, size_t endHtml, size_t startFragment, size_t endFragment,
                       const std::string& url) {
  // The labels, line ends and four ten-digit numbers come to 105 characters, which leaves room in
  // the buffer. The address can have any length, so it is added as a string afterwards.
  char numbers[160];
  std::snprintf(numbers, sizeof numbers,
                "Version:1.0\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\nEndFragment:%010zu\r\n",
                startHtml, endHtml, startFragment, endFragment);
  return std::string(numbers) + "SourceURL:" + url + "\r\n\r\n";
}

bool PasteInHTML(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  CString html, url;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "pasteInHTML", u"%S%S", &html, &url)) return false;
  // From here on the script gets null, whether or not there was a range to paste over.
  args.rval().setNull();
  const std::string block = MakeScriptHtmlFormat(html, url);
  RunRange range;
  if (!ViewRange(page, range)) return true;
  DataObject data;
  // The added byte is the terminating null, so the block also reads as a C string.
  if (!data.SetBytes(RegisterClipboardFormatW(u"HTML Format"), block.c_str(), block.size() + 1)) return true;
  // The block travels in a local data object, so this function writes nothing to the clipboard
  // itself.
  SelectionClipboard(*page).Paste(range, false, kPasteDataObject, false, &data, nullptr, false);
  return true;
}

bool SetOuterHTML(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString markup;
  bool replaceSource = true;
  // The count picks the format: with one argument replaceSource stays true, with two the script
  // decides, and any other count fails the call.
  if (argc == 1) {
    if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "setOuterHTML", u"%S", &markup)) return false;
  } else if (argc == 2) {
    if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "setOuterHTML", u"%S%B", &markup, &replaceSource)) {
      return false;
    }
  } else {
    return false;
  }
  if (!page) return false;
  EditDescriptor descriptor(replaceSource ? kReplaceWholeMarkupOpcode : kReplaceWholeMarkupQuietOpcode);
  descriptor.SetLabel(LoadDocResourceText(kReplaceMarkupLabelId));
  SourceReplacement request;
  // The request only points at the markup and the descriptor, so both have to live until the
  // replacement below has returned.
  request.text = &markup;
  request.descriptor = &descriptor;
  page->ReplaceContentFromSource(request);
  return true;
}

bool InsertObject(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  // The second string is parsed when it is given, but its value is not used.
  CString name, unused;
  const bool parsed =
      argc == 2 ? ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "insertObject", u"%S %S", &name, &unused)
                : ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "insertObject", u"%S", &name);
  if (!parsed) return false;
  // When the role forbids the change, the call still succeeds with undefined and nothing is
  // inserted.
  if (!RoleAllowsChange(RoleChange::kElements, page)) return true;
  const auto insert = GetClipboardNeighbours().insertBarObject;
  // Lives until the function returns, so the insertion runs within it.
  JSDocChangeScope scope;
  return insert && insert(name);
}

bool SetCZLink(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString kind;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "doCZLinkMenu", u"%S", &kind))
    return false;
  if (kind.IsEmpty()) return false;
  const auto dialog = GetClipboardNeighbours().insertLinkDialog;
  if (!dialog) return ReportEmptySlot(cx, "ClipboardNeighbours.insertLinkDialog", "doCZLinkMenu");
  JSDocChangeScope scope;
  // The text becomes a number and the cast drops any fraction, so "2.7" reaches the dialog as 2.
  dialog(static_cast<int>(WideToDouble(kind.GetString())));
  return true;
}

bool IsFormField(const Run* run) {
  return run && run->IsTagged() && (run->tag == TAG_INPUT || run->tag == TAG_SELECT || run->tag == TAG_TEXTAREA);
}

// The run must not be null; callers test that first.
bool IsCellTag(const Run* run) { return run->IsTagged() && (run->tag == TAG_TD || run->tag == TAG_TH); }

bool IsFilledCell(const Run* run) { return run && IsCellTag(run) && !run->IsEmptyContainer(); }

// Searches depth first and stops at the first cell with content, so cells of nested tables count
// too. The container must not be null.
bool HoldsFilledCell(const Run* container) {
  for (const Run* child = container->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (IsFilledCell(child) || (child->IsContainer() && HoldsFilledCell(child))) return true;
  }
  return false;
}

// Starts from yes and looks for reasons against: a selection that begins at a form field, or a
// whole selected table in which no relevant cell has content. Without a page or a range the answer
// is no.
bool CanCreateCZLink(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  RunRange range;
  if (!page || !GetScriptSelectionRange(page, range)) {
    args.rval().setBoolean(false);
    return true;
  }
  // The copy is trimmed of blank text at both ends, so that white space around a table does not
  // hide that the table alone is selected. The untrimmed range is kept for the question about
  // selected objects.
  RunRange tightened = range;
  tightened.start.SkipBlankTextForward();
  tightened.end.SkipBlankText();
  bool answer = !IsFormField(tightened.start.run);
  // The table counts as selected whole only if both ends lie on the same table run, one before it
  // and one after it.
  Run* table = tightened.start.run;
  if (answer && table && table == tightened.end.run && table->IsTagged() && table->tag == TAG_TABLE &&
      tightened.start.offset == kOffsetBefore && tightened.end.offset == kOffsetAfter) {
    const SelectionState* state = range.QuerySelectedObject(0) ? range.GetObjectSelectionData(0) : nullptr;
    if (state && state->IsCellGrid()) {
      const auto* cells = static_cast<const ViewItemTableState*>(state);
      // Turned to no until a selected cell speaks for yes; the loops stop at the first one that
      // does. If three selected cells are empty, empty and filled, the answer turns at the third;
      // if all three are empty, it stays no.
      answer = false;
      for (int r = 0; r < cells->RowCount() && !answer; ++r) {
        for (int c = 0; c < cells->ColumnCount() && !answer; ++c) {
          if (!cells->IsCellSelected(r, c)) continue;
          const Run* cell = cells->GetCellRun(r, c);
          // Only an empty TD or TH leaves the answer at no. A selected place without a run, or
          // with a run of another tag, counts as yes.
          answer = !(cell && IsCellTag(cell) && cell->IsEmptyContainer());
        }
      }
    } else {
      // Without a grid of selected cells the whole table is looked through instead.
      answer = HoldsFilledCell(table);
    }
  }
  args.rval().setBoolean(answer);
  return true;
}

// The behavior rows act only on the page whose script runs, with the
// behaviors panel there.
bool BehaviorPageReady(JSContext* cx, const JS::CallArgs& args, const char* nativeName) {
  CorvelDoc* page = NativeDocumentPage(args);
  // A script may hold the document of another page; calls on that one fail here, before the panel
  // is involved.
  if (!page || page != GetJSCurrentDocument()) return false;
  // Comes before the panel is asked, so that the panel does not answer for an outdated selection.
  ReportPendingSelectionChanges();
  const auto panel = GetClipboardNeighbours().behaviorPanel;
  if (!panel) return ReportEmptySlot(cx, "ClipboardNeighbours.behaviorPanel", nativeName);
  return panel();
}

bool AddBehavior(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString event, action;
  // Stays -1 when the script gives no position, and is passed to the slot like that.
  int position = -1;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "addBehavior", u"%S %S %*d", &event,
                              &action, &position)) {
    return false;
  }
  if (!BehaviorPageReady(cx, args, "addBehavior")) return false;
  const auto add = GetClipboardNeighbours().addBehavior;
  if (!add) return ReportEmptySlot(cx, "ClipboardNeighbours.addBehavior", "addBehavior");
  // The slot's answer decides whether the script call succeeds.
  return add(event, action, position);
}

bool GetBehavior(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString event;
  int position = -1;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "getBehavior", u"%S %*d", &event,
                              &position)) {
    return false;
  }
  if (!BehaviorPageReady(cx, args, "getBehavior")) return false;
  const auto get = GetClipboardNeighbours().getBehavior;
  if (!get) return ReportEmptySlot(cx, "ClipboardNeighbours.getBehavior", "getBehavior");
  CString action;
  get(event, position, action);
  // With a position the action comes back as one string. With -1 the text is taken as a list and
  // returned as an array of statements, which is empty when there is no text.
  if (position != -1) {
    JSString* string = JSNewStringFromCString(cx, action);
    if (!string) return false;
    args.rval().setString(string);
    return true;
  }
  JS::RootedValueVector statements(cx);
  for (const CString& statement : SplitScriptStatements(action)) {
    JSString* string = JSNewStringFromCString(cx, statement);
    if (!string || !statements.append(JS::StringValue(string))) return false;
  }
  JSObject* array = JS::NewArrayObject(cx, statements);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

bool RemoveBehavior(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // Both arguments are optional, so the slot may get an empty event and the position -1.
  CString event;
  int position = -1;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "removeBehavior", u"%*S %*d", &event,
                              &position)) {
    return false;
  }
  if (!BehaviorPageReady(cx, args, "removeBehavior")) return false;
  const auto remove = GetClipboardNeighbours().removeBehavior;
  if (!remove) return ReportEmptySlot(cx, "ClipboardNeighbours.removeBehavior", "removeBehavior");
  return remove(event, position);
}

constexpr JSFunctionSpec kClipboardFunctions[] = {
    JS_GUARDED_FN("clipCopyText", ClipCopy<kCopyText>, 0, 0),
    JS_GUARDED_FN("clipPasteText", ClipPasteText, 0, 0),
    JS_GUARDED_FN("clipCopyHTML", ClipCopy<kCopyMarkup>, 0, 0),
    JS_GUARDED_FN("clipPasteHTML", ClipPasteHTML, 0, 0),
    JS_GUARDED_FN("canClipCopyText", CanClipCopy, 0, 0),
    JS_GUARDED_FN("canClipCopyHTML", CanClipCopy, 0, 0),
    JS_GUARDED_FN("pasteInHTML", PasteInHTML, 2, 0),
    JS_GUARDED_FN("setOuterHTML", SetOuterHTML, 2, 0),
    JS_GUARDED_FN("insertObject", InsertObject, 2, 0),
    JS_GUARDED_FN("setCZLink", SetCZLink, 1, 0),
    JS_GUARDED_FN("canCreateCZLink", CanCreateCZLink, 0, 0),
    JS_GUARDED_FN("addBehavior", AddBehavior, 3, 0),
    JS_GUARDED_FN("getBehavior", GetBehavior, 2, 0),
    JS_GUARDED_FN("removeBehavior", RemoveBehavior, 2, 0),
};

}  // namespace

// Puts the fragment markers into the markup, then writes a header whose numbers are byte offsets
// from the start of the whole block, header included. For the address "u" and the markup
// <body>x</body> the header is 120 bytes long and the markers stand at 8 and 33 in the text, so
// the fragment is given as 128 to 153 and the markup as 120 to 180.
std::string MakeScriptHtmlFormat(const CString& html, const CString& sourceUrl) {
  CString marked = html;
  const size_t startPlace = StartMarkerPlace(marked);
  if (startPlace != std::u16string::npos) marked.Insert(static_cast<int>(startPlace), u"\r\n<!--StartFragment-->\r\n");
  // Searched after the first insertion, so the place already allows for the start marker.
  const int endPlace = marked.Find(u"</body>");
  if (endPlace >= 0) marked.Insert(endPlace, u"\r\n<!--EndFragment-->\r\n");
  // Converted before anything is counted, because the header counts UTF-8 bytes and not
  // characters: "é" takes two.
  const std::string text = pl::ToUtf8(marked.View());
  const std::string url = pl::ToUtf8(sourceUrl.View());
  // The header's length does not depend on the numbers: ten digits each.
  const size_t header = HeaderText(0, 0, 0, 0, url).size();
  const size_t startHtml = header;
  const size_t endHtml = header + text.size();
  const size_t start = text.find(kStartMarker);
  const size_t end = text.find(kEndMarker);
  // When a marker was not inserted, its end of the fragment falls back to that end of the markup.
  const size_t startFragment = start == std::string::npos ? startHtml : header + start;
  const size_t endFragment = end == std::string::npos ? endHtml : header + end;
  return HeaderText(startHtml, endHtml, startFragment, endFragment, url) + text;
}

// Cuts script text at the semicolons that lie outside strings, brackets and comments. The pieces
// are trimmed, empty ones and comments are dropped, and the semicolons are not kept: "a(1; 2); ; b
// = ';'" gives "a(1; 2)" and "b = ';'".
std::vector<CString> SplitScriptStatements(const CString& text) {
  std::vector<CString> statements;
  CString current;
  // The character that opened the current string, or 0 outside strings; only the same character
  // closes it.
  char16_t quote = 0;
  int depth = 0;
  const int length = text.GetLength();
  auto flush = [&] {
    current.Trim();
    if (!current.IsEmpty()) statements.push_back(current);
    current.Empty();
  };
  for (int i = 0; i < length; ++i) {
    const char16_t c = text[i];
    if (quote) {
      current += c;
      // A backslash takes the next character along, so an escaped quote does not end the string.
      if (c == u'\\' && i + 1 < length) {
        current += text[++i];
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    if (c == u'/' && i + 1 < length && (text[i + 1] == u'/' || text[i + 1] == u'*')) {
      const bool line = text[i + 1] == u'/';
      int stop = line ? text.Find(u'\n', i) : text.Find(u"*/", i + 2);
      stop = stop < 0 ? length : (line ? stop : stop + 2);
      // One less, because the loop steps forward again. In "a//b", a line break and "c", the break
      // is at 4, so i becomes 3 and the break is read next.
      i = stop - 1;
      continue;
    }
    if (c == u'"' || c == u'\'' || c == u'`') quote = c;
    if (c == u'(' || c == u'[' || c == u'{') ++depth;
    // All kinds of bracket share one count. It never goes below zero, so a stray closing bracket
    // does not keep later semicolons from cutting.
    if ((c == u')' || c == u']' || c == u'}') && depth > 0) --depth;
    if (c == u';' && depth == 0) {
      flush();
      continue;
    }
    current += c;
  }
  // The last statement needs no semicolon after it.
  flush();
  return statements;
}

std::span<const JSFunctionSpec> ClipboardDocumentFunctions() { return kClipboardFunctions; }

// One object for the whole program, made at the first call. It is returned by reference so that
// the application can fill the slots in place.
ClipboardNeighbours& GetClipboardNeighbours() {
  static ClipboardNeighbours neighbours;
  return neighbours;
}
