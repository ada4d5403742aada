// Inclusor: shows each server-side include of a page as the included file's
// text inside a locked region that keeps the directive.
#include <cstdio>
#include <string>
#include <vector>

#include "extlibs/Inclusor/ssi_markup.h"
#include "extlibs/frame/extension_frame.h"
#include "platform/fs/native_path.h"

namespace {

// The file's bytes with line ends as a text-mode read gives them; false
// when it cannot be read or is empty.
bool ReadIncludedFile(const std::u16string& localPath, std::string& bytes) {
  std::string native;
  if (pl::ToNative(localPath, pl::PathLookup::kExisting, native) != 0) return false;
  std::FILE* file = std::fopen(native.c_str(), "rb");
  if (!file) return false;
  char buffer[8192];
  // Read in binary, so the bytes arrive unchanged on any platform and the line ends are treated
  // alike below.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
  std::fclose(file);
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Drops a CR only when an LF follows: "A\r\nB" becomes "A\nB", while a lone CR stays for
    // DecodeIncludedText to turn into LF.
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
  }
  bytes.swap(text);
  // An empty file counts as not read, so its directive stays visible in the page instead of
  // becoming an empty region.
  return !bytes.empty();
}

// The text of the bytes as the host decodes them, else byte for byte; a
// lone CR becomes LF.
std::u16string DecodeIncludedText(JSContext* cx, const std::string& bytes) {
  const QVExtensionHostTable& host = extlib::Host();
  std::u16string text;
  QVValue value = 0;
  // Falls back when the host lacks the function, when the call fails, or when its value does not
  // give a text.
  if (!host.QV_BytesToStringValue || !host.QV_BytesToStringValue(cx, bytes.c_str(), bytes.size(), &value) ||
      !extlib::WideArgument(cx, value, text)) {
    text.clear();
    // The cast keeps high bytes positive: 0xE9 becomes U+00E9, where a signed char would be
    // widened to U+FFE9.
    for (char byte : bytes) text.push_back(static_cast<unsigned char>(byte));
  }
  for (char16_t& c : text) {
    if (c == u'\r') c = u'\n';
  }
  return text;
}

// Appends the locked region and returns true, or returns false with the output untouched, so that
// TranslatePage can then copy the directive as it stands.
bool ExpandInclude(JSContext* cx, std::u16string_view page, const inclusor::CommentSpan& span,
                   std::u16string_view documentFolder, std::u16string_view siteRoot, std::u16string& out) {
  const std::u16string url =
      inclusor::ResolveIncludeURL(page.substr(span.pathStart, span.pathLength), documentFolder, siteRoot);
  // Empty when the path is empty, climbs too far or leads outside both allowed folders; no file is
  // opened then.
  if (url.empty()) return false;
  const std::u16string localPath = inclusor::LocalPathOfURL(url);
  std::string bytes;
  if (!ReadIncludedFile(localPath, bytes)) return false;
  out += inclusor::LockedRegion(localPath, DecodeIncludedText(cx, bytes),
                                page.substr(span.start, span.end + 1 - span.start));
  return true;
}

// The page with its includes expanded; "" when none was.
std::u16string TranslatePage(JSContext* cx, std::u16string_view documentURL, std::u16string_view siteRoot,
                             std::u16string_view page) {
  const std::vector<inclusor::CommentSpan> spans = inclusor::FindCommentSpans(page);
  bool anyInclude = false;
  for (const inclusor::CommentSpan& span : spans) anyInclude = anyInclude || span.kind != inclusor::IncludeKind::kNone;
  if (!anyInclude) return {};
  // Keeps the last slash, which ResolveIncludeURL needs to join a relative path. TranslateMarkup
  // has already refused a URL without one.
  const std::u16string_view documentFolder = documentURL.substr(0, documentURL.rfind(u'/') + 1);
  std::u16string out;
  out.reserve(page.size() + 1024);
  bool expanded = false;
  // Index of the first character not yet written. With a span from 3 to 20, characters 0 to 2 are
  // copied, then the region or the comment itself, and this moves to 21.
  std::size_t copied = 0;
  for (const inclusor::CommentSpan& span : spans) {
    out += page.substr(copied, span.start - copied);
    const bool done =
        span.kind != inclusor::IncludeKind::kNone && ExpandInclude(cx, page, span, documentFolder, siteRoot, out);
    if (!done) out += page.substr(span.start, span.end + 1 - span.start);
    expanded = expanded || done;
    copied = span.end + 1;
  }
  out += page.substr(copied);
  // When every include failed, the output equals the page, and "" tells the caller there is
  // nothing to replace.
  return expanded ? out : std::u16string();
}

// Returning 0 makes the script call fail, as for a wrong count or a document URL without a slash;
// a page with nothing to expand succeeds with "".
int TranslateMarkup(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string documentURL;
  std::u16string siteRoot;
  std::u16string page;
  if (argc != 3 || !extlib::WideArgument(cx, argv[0], documentURL) || !extlib::WideArgument(cx, argv[1], siteRoot) ||
      !extlib::WideArgument(cx, argv[2], page) || documentURL.find(u'/') == std::u16string::npos) {
    return 0;
  }
  return extlib::WideResult(cx, TranslatePage(cx, documentURL, siteRoot, page), rval) ? 1 : 0;
}

constexpr extlib::NativeSpec kNatives[] = {{"translateMarkup", TranslateMarkup, 3}};

}  // namespace

QV_EXTENSION_EXPORT int QV_InitWrapper(const QVExtensionHostTable* table, std::size_t size) {
  // Stored before anything is registered, because the natives reach the host through this copy.
  extlib::CopyHostTable(table, size, kQVHostTableSlots);
  return extlib::RegisterNatives(kNatives);
}
