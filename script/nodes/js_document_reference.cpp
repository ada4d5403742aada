/*
 * Turns what a script passes to name a document into the document itself. ResolveDocumentReference
 * converts the value to text and tries the current document, then a frame reference, and takes the
 * rest as a URL. Frame references go through the frameset the host finds around the current
 * document, by element name or by position. URLs are unescaped, made absolute against the calling
 * document's location and matched against open documents before a new one is opened.
 */
#include "script/nodes/js_document_reference.h"

#include <vector>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/hex_digit.h"
#include "platform/base/strings/starts_with_no_case.h"
#include "platform/base/strings/tchar_funcs.h"
#include "platform/fs/file_url.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"

namespace {

// The first FRAME element of the document, in document order, with exactly
// that name.
Run* FindFrameElement(CorvelDoc* framesetDoc, const CString& name) {
  // An explicit stack gives a depth-first walk in document order without recursion, whatever the
  // depth of the tree.
  std::vector<Run*> pending;
  if (Run* root = host::RootRun(framesetDoc)) pending.push_back(root);
  while (!pending.empty()) {
    Run* run = pending.back();
    pending.pop_back();
    if (run->IsTagged() && run->tag == TAG_FRAME) {
      const char16_t* frameName = run->GetAttribute(ATTR_NAME, nullptr, false);
      if (frameName && name == frameName) return run;
    }
    // Children are pushed last first so that the first child is taken next.
    for (Run* child = run->LastChildRaw(); child; child = child->PrevRaw()) pending.push_back(child);
  }
  return nullptr;
}

CorvelDoc* FrameByName(const FramesetLookup& frameset, const CString& name) {
  Run* frame = FindFrameElement(frameset.framesetDocument, name);
  return frame ? host::FrameElementDocument(frameset.framesetDocument, frame) : nullptr;
}

CorvelDoc* FrameByIndex(const FramesetLookup& frameset, const CString& indexText) {
  const int count = static_cast<int>(frameset.frameDocumentsLastFirst.size());
  // _wtoi skips leading blanks, takes a sign and stops at the first other character, so "1]" gives
  // 1 and "x]" gives 0.
  const int index = _wtoi(indexText.GetString());
  if (index < 0 || index >= count) return nullptr;
  // The host lists the frames last first: of two frames, index 0 is slot 1.
  return frameset.frameDocumentsLastFirst[count - 1 - index];
}

CString FileNameOf(const CString& path) {
  const int slash = path.ReverseFind(u'\\');
  return slash < 0 ? path : path.Mid(slash + 1);
}

// Percent escapes decoded as UTF-8; a malformed escape stays as written.
CString Unescape(const CString& url) {
  // Bytes are gathered first and decoded together at the end, since one character can span several
  // escapes, as %C3%A9 does.
  std::string bytes;
  for (int i = 0; i < url.GetLength(); ++i) {
    const char16_t c = url[i];
    // The second digit is looked at only when the first is valid. In "%20" they are 2 and 0, which
    // give byte 32.
    const int high = c == u'%' ? HexValue(url[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(url[i + 2]) : -1;
    if (low >= 0) {
      bytes.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      bytes += pl::ToUtf8(std::u16string_view(&c, 1));
    }
  }
  return CString(pl::FromUtf8(bytes));
}

// The index of the colon that ends the scheme, or -1: "mailto:me" gives 6, "c:/x" gives -1.
int SchemeEnd(const CString& url) {
  for (int i = 0; i < url.GetLength(); ++i) {
    const char16_t c = url[i];
    if (c == u':') return i > 1 ? i : -1;  // one letter is a drive, not a scheme
    const bool schemeChar = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                            (i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'));
    if (!schemeChar) return -1;
  }
  return -1;
}

// "/site/dir/../img/a.gif" splits into "", "site", "dir", "..", "img" and "a.gif"; ".." drops
// "dir", and the join gives "/site/img/a.gif".
CString RemoveDotSegments(const CString& path) {
  std::vector<CString> segments;
  int start = 0;
  // The bound includes the length itself, so that a trailing slash yields a last empty segment and
  // survives the join.
  while (start <= path.GetLength()) {
    int end = path.Find(u'/', start);
    if (end < 0) end = path.GetLength();
    const CString segment = path.Mid(start, end - start);
    if (segment == u"..") {
      // The first segment stays: for a path with a leading slash it is the empty text before that
      // slash, so ".." cannot climb above the root.
      if (segments.size() > 1) segments.pop_back();
      // A final ".." names a directory, so the result ends in a slash: "/a/b/.." becomes "/a/".
      if (end == path.GetLength()) segments.push_back(CString());
    } else if (segment == u".") {
      if (end == path.GetLength()) segments.push_back(CString());
    } else {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  CString out;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) out += u'/';
    out += segments[i];
  }
  return out;
}

}  // namespace

CString ResolveScriptURL(const CString& base, const CString& url) {
  if (SchemeEnd(url) > 0 || base.IsEmpty()) return url;
  const int schemeEnd = SchemeEnd(base);
  if (schemeEnd < 0) return url;
  // The authority ends at the first slash after "scheme://".
  int pathStart = schemeEnd + 1;
  if (base.Mid(pathStart, 2) == u"//") {
    pathStart = base.Find(u'/', pathStart + 2);
    if (pathStart < 0) pathStart = base.GetLength();
  }
  const CString origin = base.Left(pathStart);
  if (url.Left(2) == u"//") return base.Left(schemeEnd + 1) + url;
  if (url.Left(1) == u"/") return origin + RemoveDotSegments(url);
  CString basePath = base.Mid(pathStart);
  // The query goes before the last slash is sought, as it may contain slashes of its own.
  const int cut = basePath.FindOneOf(u"?#");
  if (cut >= 0) basePath = basePath.Left(cut);
  const int lastSlash = basePath.ReverseFind(u'/');
  basePath = lastSlash >= 0 ? basePath.Left(lastSlash + 1) : CString(u"/");
  return origin + RemoveDotSegments(basePath + url);
}

CorvelDoc* ResolveDocumentReference(JSContext* cx, JS::HandleValue value, bool& isCurrent, JSObject* callingObject) {
  CString text;
  if (!JSValueToCString(cx, value, text)) return nullptr;
  // Only the exact lower-case word sets the flag, although any case finds the document. The
  // assignment also resets the flag, which ResolveFrameReference only ever sets to true.
  isCurrent = text == u"document";
  if (text.CompareNoCase(u"document") == 0) return GetJSCurrentDocument();
  if (text.CompareNoCase(u"parent") == 0 || pl::StartsWithNoCase(text.View(), u"parent.")) {
    return ResolveFrameReference(text, isCurrent);
  }
  return OpenDocumentForScript(text, callingObject);
}

CorvelDoc* ResolveFrameReference(const CString& text, bool& isCurrent) {
  CorvelDoc* current = GetJSCurrentDocument();
  if (!current) return nullptr;
  FramesetLookup frameset;
  host::LookupFrameset(current, frameset);
  // This status sets the flag but still yields no document, so callers must look at isCurrent as
  // well as at the result.
  if (frameset.status == FramesetLookup::kCurrent) isCurrent = true;
  if (frameset.status != FramesetLookup::kFound || !frameset.framesetDocument) return nullptr;
  const int dot = text.Find(u'.');
  if (dot < 0) return frameset.framesetDocument;
  const CString rest = text.Mid(dot + 1);
  for (const char16_t quote : {u'\'', u'"'}) {
    const char16_t prefix[] = {u'f', u'r', u'a', u'm', u'e', u's', u'[', quote, 0};
    if (!pl::StartsWithNoCase(rest.View(), prefix)) continue;
    const char16_t ending[] = {quote, u']', 0};
    // The opening "frames['" takes 8 characters and the ending 2. The length test keeps one quote
    // from serving as both, as in "frames[']". For "frames['nav']", 13 long, the name is the 3
    // characters from 8.
    if (rest.GetLength() < 10 || rest.Right(2) != ending) return nullptr;
    return FrameByName(frameset, rest.Mid(8, rest.GetLength() - 10));
  }
  // Must follow the loop, since this prefix also matches the quoted forms.
  if (pl::StartsWithNoCase(rest.View(), u"frames[")) return FrameByIndex(frameset, rest.Mid(7));
  return FrameByName(frameset, rest);
}

CorvelDoc* OpenDocumentForScript(const CString& url, JSObject* callingObject) {
  CorvelDoc* calling = GetJSObjectDocument(callingObject);
  // Compared as written, before any decoding, so a document that names its own location is
  // returned without a lookup by path.
  if (calling && url.CompareNoCase(host::Location(calling)) == 0) return calling;
  CString absolute = Unescape(url);
  if (calling) absolute = ResolveScriptURL(host::Location(calling), absolute);
  const CString path(pl::FileURLToPath(absolute.View()));
  // Lowered only after the path was taken: the folder tests below ignore case while the path keeps
  // its spelling.
  absolute.MakeLower();

  // These three host calls come before the search for an open document, so they happen even when
  // the file is already open.
  if (absolute.Find(u"/configuration/objects/") >= 0) host::AnnounceObjectsFile(FileNameOf(path));
  if (absolute.Find(u"/configuration/behaviors/") >= 0) host::AnnounceBehaviorsFile(FileNameOf(path));
  if (absolute.Find(u"/configuration/commands/") >= 0) host::LoadCommandFile(path);

  if (CorvelDoc* open = FindScopedDocumentByPath(path)) return open;

  const bool command = absolute.Find(u"/configuration/") >= 0;
  CorvelDoc* doc = host::NewDocumentForOpening(command);
  if (doc && host::OpenDocument(doc, path)) {
    if (command) host::LoadUIDocument(doc);
    // Recorded only once it has opened; a document that fails is closed below instead.
    AddScriptOpenedDocument(doc);
    return doc;
  }
  if (JSContext* cx = GetJSContext()) JSReportErrorFormat(cx, kMsgCannotOpenForScript, path);
  host::CloseDocument(doc);
  return nullptr;
}
