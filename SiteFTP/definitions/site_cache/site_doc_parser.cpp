#include "SiteFTP/definitions/site_cache/site_doc_parser.h"

#include <cwctype>

#include "engine/document/commands/link_finder.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/files/tl_file.h"

namespace {

constexpr int kColorAttributes[] = {ATTR_BGCOLOR, ATTR_COLOR, ATTR_TEXT, ATTR_LINK, ATTR_VLINK, ATTR_ALINK};

class LinkReporter final : public LinkFinderObserver {
 public:
  explicit LinkReporter(SitePageObserver& observer) : observer_(observer) {}
  void OnLinkAttribute(int, int attr) override { attr_ = attr; }
  int OnLink(const CString& link, CString&, bool, bool isDependent) override {
    const char16_t* name = AttrIdToName(attr_);
    observer_.OnPageLink(link, name ? name : u"", isDependent ? kPageLinkDependent : kPageLinkNavigation);
    return kLinkKeep;
  }

 private:
  SitePageObserver& observer_;
  int attr_ = -1;
};

void ReportColors(Run* root, SitePageObserver& observer) {
  Run* run = root ? root->FirstChildRaw() : nullptr;
  while (run) {
    if (run->IsTagged()) {
      for (const int attr : kColorAttributes) {
        const char16_t* value = AttrList::GetStringValue(&run->attrs, attr, nullptr);
        if (value && *value) observer.OnPageColor(CString(value));
      }
    }
    if (Run* child = run->FirstChildRaw()) {
      run = child;
      continue;
    }
    while (run != root && !run->NextRaw()) run = run->parent;
    run = run == root ? nullptr : run->NextRaw();
  }
}

bool IsNameChar(char16_t c) { return std::iswalnum(c) || c == u'_' || c == u'-' || c == u':'; }

// The code files a server directive ("<%@ Page CodeBehind="x.cs" %>") names.
void ReportDirectiveLinks(const CString& text, SitePageObserver& observer) {
  const std::u16string_view all = text.View();
  for (size_t at = all.find(u"<%@"); at != std::u16string_view::npos; at = all.find(u"<%@", at)) {
    const size_t end = all.find(u"%>", at);
    const std::u16string_view body = all.substr(at + 3, end == std::u16string_view::npos ? end : end - at - 3);
    size_t i = 0;
    while (i < body.size()) {
      while (i < body.size() && !IsNameChar(body[i])) ++i;
      const size_t nameStart = i;
      while (i < body.size() && IsNameChar(body[i])) ++i;
      const CString name(body.substr(nameStart, i - nameStart));
      while (i < body.size() && body[i] == u' ') ++i;
      if (i >= body.size() || body[i] != u'=') continue;
      ++i;
      while (i < body.size() && body[i] == u' ') ++i;
      const char16_t quote = i < body.size() && (body[i] == u'"' || body[i] == u'\'') ? body[i] : 0;
      if (quote) ++i;
      const size_t valueStart = i;
      while (i < body.size() && (quote ? body[i] != quote : body[i] != u' ')) ++i;
      const CString value(body.substr(valueStart, i - valueStart));
      if (quote && i < body.size()) ++i;
      if (!value.IsEmpty() && (name.CompareNoCase(u"codebehind") == 0 || name.CompareNoCase(u"src") == 0)) {
        observer.OnPageLink(value, name.GetString(), kPageLinkDirective);
      }
    }
    if (end == std::u16string_view::npos) break;
    at = end + 2;
  }
}

}  // namespace

SiteDocParser::SiteDocParser(const HTMLTagRules& tagRules, EntityEncoder& encoder)
    : tagRules_(tagRules), encoder_(encoder), factory_(std::make_unique<RunFactory>(4096)) {}

SiteDocParser::~SiteDocParser() = default;

bool SiteDocParser::ParseFile(const CString& localPath, SitePageObserver& observer) {
  CString text;
  int codePage = -1;
  bool hasBOM = false;
  if (!ReadTextFileEx(localPath, text, codePage, hasBOM)) return false;
  ParseText(text, observer);
  return true;
}

void SiteDocParser::ParseText(const CString& text, SitePageObserver& observer) {
  Run* root = factory_->CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  {
    HTMLParserContext context(nullptr, &tagRules_, &encoder_, factory_.get());
    context.ParseString(text.GetString(), text.GetLength(), root, kParseMarkup, 0, 0);
  }
  ParseRuns(root, observer);
  factory_->Free(root);
  ReportDirectiveLinks(text, observer);
}

void SiteDocParser::ParseRuns(Run* root, SitePageObserver& observer) {
  LinkReporter reporter(observer);
  LinkFinder finder;
  finder.FindLinks(root, reporter, nullptr);
  ReportColors(root, observer);
}
