/*
 * Turns addresses, comments, recipients and times into the strings the panes show, keeping no
 * state between calls. Lookups go to the draft metadata source and the localized string table.
 */
#include "shell/app/frames/status/status_texts.h"

#include <string>

#include "foundation/strings/string_tables.h"

namespace {

bool IsInternalAddress(const std::u16string& text) {
  struct Scheme {
    const char16_t* prefix;
    size_t length;
  };
  const Scheme schemes[] = {{u"qvjs:", 5}, {u"qv:", 3}, {u"qvbrowse:", 9}};
  for (const Scheme& scheme : schemes) {
    // The text must be longer than the prefix, so a bare "qv:" does not count as internal; case
    // matters here.
    if (text.size() > scheme.length && text.compare(0, scheme.length, scheme.prefix) == 0) return true;
  }
  return false;
}

bool IsHttpAddress(const std::u16string& text) {
  const size_t colon = text.find(u':');
  if (colon == std::u16string::npos) return false;
  std::u16string scheme = text.substr(0, colon);
  for (char16_t& c : scheme) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  return scheme == u"http";
}

CString DeployedAddressOfPrimary(const DraftVersionView& version) {
  for (const DraftFileView& file : version.files) {
    if (file.primary) return file.deployedAddress;
  }
  return CString();
}

}  // namespace

CString StatusLinkText(const CString& text, const std::vector<const DraftMetadataView*>& messages) {
  const std::u16string shown(text.View());
  if (IsInternalAddress(shown)) return CString();
  if (!IsHttpAddress(shown)) return text;
  for (const DraftMetadataView* message : messages) {
    if (!message || message->versions.empty()) continue;
    const DraftVersionView& last = message->versions.back();
    for (const DraftFileView& file : last.files) {
      // Only each draft's last version is searched, and the first match ends the search. The
      // result is empty when that version has no primary file.
      if (file.draftAddress == text) return DeployedAddressOfPrimary(last);
    }
  }
  return text;
}

CString CommentOnOneLine(const CString& comment) {
  std::u16string text(comment.View());
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // "a\n\rb" becomes "a b", but "a\r\nb" gets two blanks, since only this order counts as one
    // break.
    if (text[i] == u'\n' && i + 1 < text.size() && text[i + 1] == u'\r') {
      out += u' ';
      ++i;
    } else if (text[i] == u'\n' || text[i] == u'\r') {
      out += u' ';
    } else {
      out += text[i];
    }
  }
  return CString(out);
}

CString RecipientsText(const CString& pageAddress, const std::vector<CString>& recipientIds) {
  if (recipientIds.empty()) return CString(LookupLocalizedString(u"status/no recipients"));
  if (recipientIds.size() > 1) return CString(LookupLocalizedString(u"status/multiple recipients"));
  return GetDraftMetadataSource().UserDisplayName(pageAddress, recipientIds.front());
}

CString DraftCommentText(const CString& comment) {
  const CString oneLine = CommentOnOneLine(comment);
  if (oneLine.IsEmpty()) return CString(LookupLocalizedString(u"status/draft empty comment"));
  CString text;
  FormatLocalizedString(text, u"status/draft comment", oneLine);
  return text;
}

CString ShortDateTime(std::time_t when) {
  std::tm parts{};
  localtime_r(&when, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%x %H:%M", &parts);
  std::u16string text;
  // The cast through unsigned char keeps bytes above 127 from turning negative and widening to
  // wrong characters.
  for (const char* c = buffer; *c; ++c) text += static_cast<char16_t>(static_cast<unsigned char>(*c));
  return CString(text);
}
