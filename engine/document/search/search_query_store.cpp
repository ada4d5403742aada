/*
 * Saves queries to and loads them from the profile settings and files, using the query's own XML
 * in both cases. Long XML is cut into numbered profile values and joined again on reading. The
 * last texts and the options are also stored as values of their own, and on loading they are
 * applied after the XML and so win over it. File functions report failure through their result and
 * an optional exception object supplied by the caller.
 */
#include "engine/document/search/search_query_store.h"

#include <string>

#include "foundation/files/tl_file.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"
#include "platform/reg/profile.h"

const char16_t kFindReplaceSection[] = u"Find And Replace";

namespace {

constexpr int kPieceLength = 100;

CString PieceName(const CString& name, int piece) {
  CString out = name;
  out += u"_";
  out += CString(pl::FromUtf8(std::to_string(piece)));
  return out;
}

}  // namespace

bool WriteChunkedProfileString(const pl::Profile& profile, const CString& name, const CString& value) {
  CString rest = value;
  int piece = 0;
  // The test is "greater than", so a last piece of exactly 100 stays whole: 250 characters give
  // pieces of 100, 100 and 50, and 200 give 100 and 100.
  while (rest.GetLength() > kPieceLength) {
    if (!profile.WriteProfileString(kFindReplaceSection, PieceName(name, piece++), rest.Left(kPieceLength)))
      return false;
    rest = rest.Mid(kPieceLength);
  }
  if (!profile.WriteProfileString(kFindReplaceSection, PieceName(name, piece++), rest)) return false;
  // The empty piece ends the value. Without it, pieces left from a longer value stored earlier
  // under the same name would be joined on when reading.
  return profile.WriteProfileString(kFindReplaceSection, PieceName(name, piece), u"") != FALSE;
}

CString ReadChunkedProfileString(const pl::Profile& profile, const CString& name) {
  CString value;
  for (int piece = 0;; ++piece) {
    // With an empty default a missing piece looks the same as the empty end piece, so the loop
    // also ends for a name that was never written.
    const CString part = profile.GetProfileString(kFindReplaceSection, PieceName(name, piece), u"");
    if (part.IsEmpty()) break;
    value += part;
  }
  return value;
}

// The value is itself stored in pieces, so mode 3 gives "Q_3" and the settings hold "Q_3_0",
// "Q_3_1" and so on.
CString GetQueryValueName(int mode) { return PieceName(u"Q", mode); }

int ReadLastQueryMode(const pl::Profile& profile) {
  return static_cast<int>(profile.GetProfileInt(kFindReplaceSection, u"LastQueryMode", kQueryNone));
}

void SaveQueryToRegistry(const pl::Profile& profile, SearchQuery& query, int mode) {
  const int kind = query.GetQueryKind();
  // LastQueryMode takes the kind found in the conditions, while the XML goes under the mode passed
  // in, and the two may differ.
  profile.WriteProfileInt(kFindReplaceSection, u"LastQueryMode", kind);
  WriteChunkedProfileString(profile, GetQueryValueName(mode), query.WriteQueryXML());
  // The top text of a tag query is a tag name, so the last search and replace texts are left as
  // they were.
  if (kind != kQueryTag) {
    profile.WriteProfileString(kFindReplaceSection, u"FindWhat", query.GetTopText());
    profile.WriteProfileString(kFindReplaceSection, u"ReplaceWith", query.replace.param1);
  }
  profile.WriteProfileInt(kFindReplaceSection, u"MatchWholeWord", query.options.wholeWord);
  profile.WriteProfileInt(kFindReplaceSection, u"IgnoreWhitespace", query.options.ignoreWhitespace);
  profile.WriteProfileInt(kFindReplaceSection, u"MatchCase", query.options.matchCase);
  profile.WriteProfileInt(kFindReplaceSection, u"UseRegExps", query.options.useRegExp);
}

void ReadSearchOptions(const pl::Profile& profile, SearchOptions& options) {
  options.matchCase = static_cast<int>(profile.GetProfileInt(kFindReplaceSection, u"MatchCase", 0));
  options.wholeWord = static_cast<int>(profile.GetProfileInt(kFindReplaceSection, u"MatchWholeWord", 0));
  options.useRegExp = static_cast<int>(profile.GetProfileInt(kFindReplaceSection, u"UseRegExps", 0));
  // The defaults repeat the initial values in SearchOptions, where only ignoreWhitespace starts as
  // 1.
  options.ignoreWhitespace = static_cast<int>(profile.GetProfileInt(kFindReplaceSection, u"IgnoreWhitespace", 1));
}

void LoadQueryFromRegistry(const pl::Profile& profile, SearchQuery& query, int mode) {
  const CString stored = ReadChunkedProfileString(profile, GetQueryValueName(mode));
  if (!stored.IsEmpty()) query.LoadQueryXML(stored);
  // Asked after loading, because the stored XML may have changed the kind. When nothing was
  // stored, the conditions the query already had decide.
  if (query.GetQueryKind() != kQueryTag) {
    query.SetTopText(profile.GetProfileString(kFindReplaceSection, u"FindWhat", u""));
    query.replace.param1 = profile.GetProfileString(kFindReplaceSection, u"ReplaceWith", u"");
  }
  // Comes last, so the separately stored options replace those read from the XML.
  ReadSearchOptions(profile, query.options);
}

bool SaveQueryFile(SearchQuery& query, const CString& path, CFileException* error) {
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, error)) return false;
  const std::string bytes = pl::ToUtf8(query.WriteQueryXML().View());
  try {
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Closed inside the try block, so that a failure on closing is reported in the same way as one
    // on writing.
    file.Close();
  } catch (CFileException* e) {
    if (error) error->m_cause = e->m_cause;
    // The exception was thrown by pointer and has to be released here. Only its cause is handed
    // on.
    e->Delete();
    return false;
  }
  return true;
}

bool LoadQueryFile(SearchQuery& query, const CString& path, CFileException* error) {
  CString text;
  int codePage = 65001;
  if (!ReadTextFileWithCodePage(path, text, codePage)) {
    // A read that fails for whatever reason is reported as fileNotFound, and the query is left
    // untouched.
    if (error) error->m_cause = CFileException::fileNotFound;
    return false;
  }
  query.LoadQueryXML(text);
  return true;
}
