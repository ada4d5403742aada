/*
 * Asks a callback about each address the parser finds in a page and splices the changed ones into
 * the text. The collector only notes replacements during the parse; they are then sorted and
 * applied in a single pass that copies the text between them unchanged. The file variant puts that
 * pass between a read and a write which share one encoding record.
 */
#include "SiteFTP/definitions/site_cache/site_page_rewrite.h"

#include <algorithm>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_doc_parser.h"
#include "engine/css/sheets/style_sheet_file.h"
#include "foundation/files/tl_file.h"

namespace {

// Start and length refer to the original text, so they stay valid however much earlier
// replacements lengthen or shorten the output.
struct Replacement {
  int start;
  int length;
  CString text;
};

class AddressCollector final : public SiteDocParser::Examiner {
 public:
  AddressCollector(const SiteDocParser& parser, const PageAddressAnswer& answer) : parser_(parser), answer_(answer) {}

  void FoundLink(const CString& url, bool isLink, int) override {
    // The parse itself runs on after a stop, so later addresses are dropped here without asking.
    if (stopped_) return;
    CString newUrl;
    const int bits = answer_(url, isLink, newUrl);
    // Noted before the replacement test, so an answer carrying both bits still has its address
    // replaced.
    stopped_ = (bits & LINK_STOP) != 0;
    if (!(bits & LINK_REPLACED)) return;
    const SiteLinkSpan& span = parser_.CurrentLinkSpan();
    // A negative start means the address has no known place in the text. One such address makes
    // the whole rewrite fail rather than leave it half done.
    if (span.start < 0) {
      unplaced_ = true;
      return;
    }
    // The old address was written with escaped ampersands, so "a.asp?x=1&y=2" goes in as
    // "a.asp?x=1&amp;y=2".
    if (span.escapedAmps) newUrl.Replace(u"&", u"&amp;");
    replacements_.push_back({span.start, span.length, newUrl});
  }
  void FoundName(const CString&) override {}
  void FoundTitle(const CString&, int) override {}
  void FoundColor(const CString&) override {}
  void SetEncoding(int) override {}

  bool Unplaced() const { return unplaced_; }
  std::vector<Replacement>& Replacements() { return replacements_; }

 private:
  const SiteDocParser& parser_;
  const PageAddressAnswer& answer_;
  std::vector<Replacement> replacements_;
  bool stopped_ = false;
  bool unplaced_ = false;
};

}  // namespace

bool RewritePageAddresses(SiteDocParser& parser, const CString& text, const PageAddressAnswer& answer, CString& out,
                          int& replaced) {
  AddressCollector collector(parser, answer);
  parser.ParseText(text, kSiteParseLinks, &collector);
  replaced = 0;
  if (collector.Unplaced()) return false;
  std::vector<Replacement>& replacements = collector.Replacements();
  // A tag's parameters are reported at its end, after its later attributes.
  std::sort(replacements.begin(), replacements.end(),
            [](const Replacement& a, const Replacement& b) { return a.start < b.start; });
  out.Empty();
  int from = 0;
  for (const Replacement& replacement : replacements) {
    // After sorting, a start before from means overlapping spans: 10 with length 5 moves from to
    // 15, so a next start of 12 is refused.
    if (replacement.start < from) return false;
    out += text.Mid(from, replacement.start - from);
    out += replacement.text;
    from = replacement.start + replacement.length;
    ++replaced;
  }
  out += text.Mid(from);
  return true;
}

bool RewritePageFile(SiteDocParser& parser, const CString& path, const PageAddressAnswer& answer, int& replaced) {
  replaced = 0;
  CString text;
  int codePage = 65001;
  bool hasBOM = false;
  // The code page from this read is handed to the second one, whose text is the one rewritten.
  if (path.IsEmpty() || !ReadTextFileEx(path, text, codePage, hasBOM)) return false;
  // Read as the sheets are, so that the bytes written back outside the
  // addresses are the bytes read, or nothing is written.
  StyleSheetEncoding encoding;
  if (!ReadStyleSheetFile(path, codePage, text, &encoding)) return false;
  CString rewritten;
  if (!RewritePageAddresses(parser, text, answer, rewritten, replaced)) return false;
  // With nothing replaced the call succeeds and leaves the file untouched.
  return replaced == 0 || WriteStyleSheetFile(path, rewritten, encoding);
}
