// Class Comment: the text of a directive run between its dashes as "data".
#include <climits>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/runs/run.h"
#include "script/api/frame/native_stubs.h"
#include "script/api/objects/page_objects.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/translators/translators.h"

namespace {

constexpr JSClass kCommentClass = {"Comment", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};

// The opcode of a changed comment's edit.
constexpr int kEditCommentOpcode = 20;

struct Dashes {
  int leading = 0;
  int trailing = 0;
};

// At most two dashes are counted at each end, and the trailing count takes just what the leading
// one left, so no dash counts twice and the text between has no negative length. "---" gives 2 and
// 1, "-" gives 1 and 0, "-one dash-" gives 1 and 1.
Dashes CountDashes(const CString& markup) {
  Dashes d;
  const int length = markup.GetLength();
  while (d.leading < 2 && d.leading < length && markup[d.leading] == u'-') ++d.leading;
  while (d.trailing < 2 && d.trailing < length - d.leading && markup[length - 1 - d.trailing] == u'-') ++d.trailing;
  return d;
}

CString MarkupOf(const Run* run) {
  const char16_t* chars = nullptr;
  const int length = run->GetMarkupTextSpan(0, &chars, -1);
  return CString(chars, length);
}

// CR LF and lone CR become LF, as the page keeps its text.
CString WithLineFeeds(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      out += u'\n';
      // The line feed of a CR LF pair is skipped here, since the CR has already put one out:
      // "y\r\nz" becomes "y\nz".
      if (i + 1 < text.GetLength() && text[i + 1] == u'\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// Null covers both a "this" that is no object and an object with no run behind it. The accessors
// then return false without setting a message.
Run* RunOf(const JS::CallArgs& args, JS::MutableHandleObject self) {
  if (!args.thisv().isObject()) return nullptr;
  self.set(&args.thisv().toObject());
  return GetNativeFromJSObject(self, false);
}

bool GetData(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  Run* run = RunOf(args, &self);
  if (!run) return false;
  const CString markup = MarkupOf(run);
  const Dashes d = CountDashes(markup);
  // For "-one dash-" this takes 8 characters from offset 1, which is "one dash".
  JSString* data = JSNewStringFromCString(cx, markup.Mid(d.leading, markup.GetLength() - d.leading - d.trailing));
  if (!data) return false;
  args.rval().setString(data);
  return true;
}

bool SetData(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  Run* run = RunOf(args, &self);
  CorvelDoc* page = run ? GetJSObjectDocument(self) : nullptr;
  if (!page) return false;
  // Refused before an edit is opened, so a script without permission leaves the undo history as it
  // was.
  if (page == GetJSCurrentDocument() && !JSMayEditCurrentDocument()) {
    JSReportErrorFormat(cx, kMsgScriptNotPermitted);
    return false;
  }
  CString text;
  if (!JSValueToCString(cx, args.get(0), text)) return true;
  const CString asComment = u"<!--" + text + u"-->";
  // The question is put with two dashes at each end, whatever the run itself has. The answer is
  // kept until the edit is over.
  const bool translatable = IsTranslatableMarkup(asComment, asComment.GetLength());

  const CString markup = MarkupOf(run);
  const Dashes d = CountDashes(markup);
  RunRange whole;
  whole.SetRunSpan(run, run);
  RunRange inside;
  // The inner range is what the range edit opens; the edit and its commit are given the whole run.
  inside.Set(run, 1, run, INT_MAX, 2);
  // A refused edit has nothing to close. Once it is open, EndEdit below runs even if the range
  // edit is refused, so the two calls stay paired.
  if (page->BeginEdit(whole, EditDescriptor(kEditCommentOpcode)) != S_OK) return true;
  if (page->BeginRangeEdit(inside) == S_OK) {
    // Deleting first and inserting at the same offset keeps the run's own dashes: "--old--" loses
    // 3 characters at offset 2, leaving "----", and "x" put in at 2 gives "--x--".
    run->DeleteMarkupText(d.leading, markup.GetLength() - d.leading - d.trailing);
    run->InsertMarkupText(d.leading, WithLineFeeds(text));
    page->SetModifiedFlag(TRUE);
    page->CommitRangeEdit(whole, 1, 0);
  }
  page->EndEdit();
  // Runs after EndEdit, so the translators work outside the edit of this comment.
  if (translatable) page->RunTranslators(TRUE, FALSE, false);
  return true;
}

constexpr JSPropertySpec kCommentProperties[] = {
    JS_PSGS("data", JSGuardedNative<GetData>, JSGuardedNative<SetData>, JSPROP_ENUMERATE),
    JS_PS_END,
};

}  // namespace

JSObject* InitCommentJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kCommentClass, JSNativeReturnTrue, 0, kCommentProperties, nullptr,
                      nullptr, nullptr);
}

JSObject* NewCommentJSObject(JSContext* cx, JS::HandleObject parent, Run* run) {
  JS::RootedObject window(cx, JS::GetNonCCWObjectGlobal(parent));
  JSAutoRealm realm(cx, window);
  JS::RootedObject proto(cx, GetJSClassPrototype(window, JSBuiltInClass::kComment));
  JS::RootedObject comment(cx, JS_NewObjectWithGivenProto(cx, &kCommentClass, proto));
  if (!comment || !BindJSObjectToRun(comment, run)) return nullptr;
  return comment;
}
