/*
 * Turns a topic string or a context number into a page below the help folder and starts a program
 * on its URL. Init has to come first, since it computes the paths the rest relies on.
 * ShowContextHelp looks up the number and passes the topic to ShowTopic, which finds the book's
 * help file and has Display check and open the page. A map is read when a request finds it empty,
 * so a read that left nothing is tried again by the next request.
 */
#include "engine/readers/help_topic_map.h"

#include <cstdlib>
#include <string>

#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "foundation/files/tl_file.h"
#include "foundation/neighbours/neighbour_services.h"
#include "platform/base/strings/blank_chars.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_url.h"
#include "platform/fs/path_within.h"
#include "platform/shell/shell_folders.h"
#include "platform/sys/process.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kMapBlockSize = 20;
constexpr int kLineBuffer = 2048;
constexpr int kShortestEntryLine = 11;
constexpr char16_t kOwnBook[] = u"quillory";

CString FormatPathText(UINT id, const CString& programFolder) {
  // A text that cannot be loaded gives an empty path; Display refuses to work with an empty help
  // folder.
  CString format;
  CString text;
  if (format.LoadString(id)) text.FormatMessage(format, programFolder.GetString());
  return text;
}

// The folder keeps its trailing backslash, which Display needs when it appends the help file.
// Without a backslash ReverseFind gives -1, so the folder is empty and the file name is the whole
// path.
CString FolderPart(const CString& path) { return path.Left(path.ReverseFind(u'\\') + 1); }
CString FileNamePart(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

void ShowUnreadableMap(const CString& path) {
  CString format, text;
  format.LoadString(kHelpMapUnreadableText);
  text.FormatMessage(format, FileNamePart(path).GetString());
  AfxMessageBox(text, MB_ICONERROR);
}

struct BookCollector {
  CMapStringToString* books;
};

int CollectBook(RunWalker* walker, Run* run, int, int leaving, void*) {
  if (leaving) return kWalkContinue;
  const char16_t* name = TagIdToName(run->tag);
  if (!name || CString(name).CompareNoCase(u"book-id") != 0) return kWalkContinue;
  CString id, mapping;
  run->GetAttributeByNameInto(u"id", u"", id, false);
  run->GetAttributeByNameInto(u"win-mapping", u"", mapping, false);
  // ShowTopic lowers the book name before its lookup, so ids are stored in lower case. A repeated
  // id replaces the earlier mapping.
  id.MakeLower();
  static_cast<BookCollector*>(walker->user)->books->SetAt(id, mapping);
  return kWalkContinue;
}

// "x1f4  topic.htm|comment": the key, blanks, then the topic up to a bar or
// a tab.
void AddContextLine(CMapStringToString& map, const CString& line) {
  // The length test also keeps line[0] valid for an empty line. "x1f5 short" has ten characters
  // and is skipped.
  if (line.GetLength() < kShortestEntryLine || line[0] == u'|') return;
  int at = 0;
  const int length = line.GetLength();
  while (at < length && !IsSpaceOrTab(line[at])) ++at;
  CString key = line.Left(at);
  // ShowContextHelp formats its keys with lower-case hex digits, so keys must be stored that way
  // to be found.
  key.MakeLower();
  while (at < length && IsSpaceOrTab(line[at])) ++at;
  const int start = at;
  while (at < length && line[at] != u'|' && line[at] != u'\t') ++at;
  map.SetAt(key, line.Mid(start, at - start));
}

}  // namespace

bool ShowHelpPageURL(const std::u16string& url) {
  const char* configured = std::getenv("QUILLORY_OPENER");
  pl::SpawnOptions options;
  options.program = pl::FindProgram(pl::FromUtf8(configured && *configured ? configured : "xdg-open"));
  if (options.program.empty()) return false;
  options.args = {options.program, pl::ToUtf8(url)};
  options.newSession = true;
  HANDLE process = pl::SpawnProcess(options);
  if (!process) return false;
  // Nothing waits for the process: true says that it started, not that a page appeared.
  CloseHandle(process);
  return true;
}

HelpTopicMap::HelpTopicMap() : contextMap_(kMapBlockSize), bookMap_(kMapBlockSize) {}

void HelpTopicMap::Init(void* owner) {
  owner_ = owner;
  const CString programFolder(pl::GetProgramFolderPath());
  helpPath_ = FormatPathText(kHelpPathText, programFolder);
  helpFileName_ = FileNamePart(helpPath_);
  const CString folderText = FormatPathText(kHelpFolderText, programFolder);
  helpFolder_ = FolderPart(folderText);
  helpFolderFile_ = FileNamePart(folderText);
  helpFolderURL_ = CString(pl::PathToFileURL(helpFolder_.View()));
  helpFolderURL_.Replace(u" ", u"%20");
  contextMapPath_ = FormatPathText(kHelpContextMapText, programFolder);
  bookMapPath_ = FormatPathText(kHelpBookMapText, programFolder);
}

bool HelpTopicMap::ReadBookMap() {
  Run* root = nullptr;
  try {
    root = ServiceOpenTemporaryDocument(bookMapPath_);
  } catch (CFileException* e) {
    e->Delete();
    ShowUnreadableMap(bookMapPath_);
    return false;
  }
  if (!root) return false;
  BookCollector collector{&bookMap_};
  RunWalker walker;
  // One callback serves three run kinds, so a book-id counts whether it was built as an empty tag
  // or as an element with content.
  for (int kind : {RUN_EMPTY_TAG, RUN_ELEMENT, RUN_OBJECT_ELEMENT}) walker.callbacks[kind] = CollectBook;
  RunRange whole;
  whole.Set(root, kOffsetInsideStart, root, kOffsetInsideEnd, 2);
  walker.Walk(whole, &collector);
  ServiceCloseTemporaryDocument(root);
  return true;
}

void HelpTopicMap::ReadContextMap() {
  try {
    TLFile file(contextMapPath_, CFile::modeRead | CFile::shareDenyNone, 65001);
    file.SetCodePageByBOM();
    file.SkipBOM();
    char16_t buffer[kLineBuffer];
    while (file.ReadLine(buffer, kLineBuffer)) AddContextLine(contextMap_, CString(buffer));
  } catch (CFileException* e) {
    e->Delete();
    // Entries read before the failure are dropped, because a partly filled map would not be empty
    // and so would not be read again.
    contextMap_.RemoveAll();
    ShowUnreadableMap(contextMapPath_);
  }
}

bool HelpTopicMap::Display(const CString& helpFile, const CString& page) {
  // The help is plain pages: a help file is a folder of the help folder.
  if (helpFolder_.IsEmpty() || helpFile.IsEmpty() || page.IsEmpty()) return false;
  const int hash = page.Find(u'#');
  // The fragment is no part of the file name: "page.htm#site" is checked as page.htm, and "#site"
  // is put back on the finished URL.
  const CString pagePath = hash < 0 ? page : page.Left(hash);
  CString path = helpFolder_ + helpFile + u"\\" + pagePath;
  path.Replace(u'/', u'\\');
  // Topics come from scripts too: only pages of the help are shown.
  if (!pl::IsWithin(helpFolder_.View(), path.View())) return false;
  CFileStatus status;
  if (!CFile::GetStatus(path, status) || (status.m_attribute & CFile::directory)) return false;
  // Handed to another program: the native path's URL.
  std::u16string url = pl::PathToNativeFileURL(path.View());
  if (hash >= 0) url += page.Mid(hash).View();
  return ShowHelpPageURL(url);
}

int HelpTopicMap::ShowTopic(const CString& topic) {
  if (bookMap_.IsEmpty() && !ReadBookMap()) return 0;
  const int colon = topic.Find(u':');
  CString book = colon < 0 ? CString(kOwnBook) : topic.Left(colon);
  CString page = colon < 0 ? topic : topic.Mid(colon + 1);
  book.MakeLower();
  CString spec;
  bookMap_.Lookup(book, spec);
  const int slash = spec.ReverseFind(u'/');
  if (slash >= 0) {
    // A mapping may carry a folder after its last slash. With "manual/guide", the topic
    // "man:start.htm" gives the page "guide/start.htm" in the help file "manual". A book without a
    // mapping leaves spec empty, which Display turns down.
    page = spec.Mid(slash + 1) + u"/" + page;
    spec = spec.Left(slash);
  }
  if (Display(spec, page)) return 0;
  AfxMessageBox(kHelpTopicFailedText);
  return -1;
}

int HelpTopicMap::ShowContextHelp(DWORD contextNumber) {
  if (contextMap_.IsEmpty()) ReadContextMap();
  CString key, topic;
  // For example, 500 becomes the key "x1f4".
  key.Format(u"x%x", contextNumber);
  contextMap_.Lookup(key, topic);
  const int last = topic.GetLength() - 1;
  if (last >= 0 && (topic[last] == u'\r' || topic[last] == u'\n')) topic = topic.Left(last);
  // A number without an entry falls back to the default topic; if that is absent too, ShowTopic
  // receives an empty string.
  if (topic.IsEmpty()) contextMap_.Lookup(u"x0", topic);
  return ShowTopic(topic);
}
