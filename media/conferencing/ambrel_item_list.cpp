/*
 * Browses the server's folders as a stack of parsed replies: levels_ holds one result per open
 * level, and folderPath_ the row that was opened in each level but the last. Row queries read the
 * top of the stack, OpenFolder pushes onto both vectors and GoUp pops both, so they must change
 * together. Requests pass through SendRequest, which adds the session cookie, asks about an
 * untrusted key and reports failures to the user. Addresses and descriptions missing from a
 * listing are fetched by FetchItemInfo and stored in the item.
 */
#include "media/conferencing/ambrel_item_list.h"

#include <cstdio>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/progress/wait_cursor.h"

namespace {

// Ten digits are the most a 32-bit value needs, so 16 bytes are enough. A negative id goes out as
// its unsigned value, -1 as 4294967295.
std::string AmbrelNumber(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  return text;
}

std::string AmbrelUtf8Of(const CString& text) { return pl::ToUtf8(std::u16string_view(text.GetString())); }

}  // namespace

// The word is cut to the length of the type, not the other way round: "meet" matches u"meeting",
// but "meetings" does not.
bool AmbrelTypeIsOneOf(const CString& type, std::initializer_list<const char16_t*> words) {
  for (const char16_t* word : words)
    if (CString(word).Left(type.GetLength()) == type) return true;
  return false;
}

AmbrelConnectionSettings& GetAmbrelConnectionSettings() {
  static AmbrelConnectionSettings settings;
  return settings;
}

AmbrelItemList::AmbrelItemList() { LoadSettings(); }

AmbrelItemList::~AmbrelItemList() {
  ClearLevels();
  connected_ = 0;
  session_.clear();
}

// The pin is registered only after the user has seen it with the host name and pressed OK. kNoKey
// means there was nothing to ask about, and SendRequest then reports an ordinary failure.
AmbrelItemList::KeyAnswer AmbrelItemList::AcceptUntrustedServer(const QVVerIR::URI& uri) {
  const std::string pin = transport_.FetchKeyPin(uri);
  if (pin.empty()) return KeyAnswer::kNoKey;
  if (LocalizedMessageBoxFormat(u"AmbrelLink/Warning/Untrusted Certificate", MB_OKCANCEL | MB_ICONWARNING,
                                CString(pl::FromUtf8(uri.GetHost())), CString(pl::FromUtf8(pin))) != IDOK)
    return KeyAnswer::kRefused;
  HTTPster::AcceptKeyPin(uri, pin);
  return KeyAnswer::kAccepted;
}

bool AmbrelItemList::SendRequest(const AmbrelParameters& parameters, AmbrelResult& result) {
  const AmbrelConnectionSettings& settings = GetAmbrelConnectionSettings();
  if (!connected_ || settings.serverURL.IsEmpty()) return false;
  QVVerIR::URI uri(AmbrelUtf8Of(settings.serverURL));
  uri.ChDir("/api/xml", false);
  SetQueryByMap(uri, parameters);
  result.action = GetQueryValue(uri, "action");
  WaitCursor wait;
  bool done = false;
  // One more try once the user accepted the server's key.
  for (int attempt = 0; attempt < 2 && !done; ++attempt) {
    if (!session_.empty()) transport_.AddHeader("Cookie", "AMBRELSESSION=" + session_);
    // A fresh response for each attempt, so the second does not start with the error kind left by
    // the first.
    result.response = AmbrelHTTPResponse();
    done = transport_.Perform(uri, result.response);
    // The attempt check limits the question to one per request; a key still untrusted on the
    // second try ends in the error switch below.
    if (done || result.response.errorKind != AmbrelHTTPResponse::kUntrustedCertificate || attempt > 0) break;
    const KeyAnswer answer = AcceptUntrustedServer(uri);
    // The user said no: nothing more to tell him.
    if (answer == KeyAnswer::kRefused) return false;
    if (answer == KeyAnswer::kNoKey) break;
    wait.Restore();
  }
  if (done) {
    // True means only that the reply could be parsed. A refusal such as "no-access" also returns
    // true and is left to the caller in statusCode.
    if (result.Parse(result.response.body)) return true;
    LocalizedMessageBox(u"AmbrelLink/Error/Invalid XML", MB_OK);
    return false;
  }
  // An untrusted certificate gets here when no pin could be fetched, or when the retry failed in
  // the same way.
  switch (result.response.errorKind) {
    case AmbrelHTTPResponse::kOtherFailure:
    case AmbrelHTTPResponse::kNoConnection:
    case AmbrelHTTPResponse::kUntrustedCertificate: LocalizedMessageBox(u"AmbrelLink/Error/Timed out", MB_OK); break;
    case AmbrelHTTPResponse::kUnknownHost:
      LocalizedMessageBoxFormat(u"AmbrelLink/Error/Unknown host", MB_ICONINFORMATION, settings.serverURL);
      break;
    default: {
      CString text;
      FormatLocalizedString(text, u"AmbrelLink/Error/HTTP error", result.response.statusCode,
                            CString(pl::FromUtf8(result.response.reason)));
      AfxMessageBox(text, MB_OK);
    }
  }
  return false;
}

void AmbrelItemList::ClearLevels() {
  levels_.clear();
  folderPath_.clear();
}

// Looks in the deepest open level only. The pointer belongs to that level's result and is dead
// once GoUp or ClearLevels removes it.
AmbrelItem* AmbrelItemList::ItemAt(int index) {
  if (levels_.empty() || index < 0 || index >= static_cast<int>(levels_.back()->items.size())) return nullptr;
  return &levels_.back()->items[static_cast<size_t>(index)];
}

int AmbrelItemList::GetCount() { return levels_.empty() ? 0 : static_cast<int>(levels_.back()->items.size()); }

int AmbrelItemList::GetItemImage(int index) {
  const AmbrelItem* item = ItemAt(index);
  return !item ? -1 : item->isFolder ? kFolderImage : kItemImage;
}

CString AmbrelItemList::GetItemName(int index) {
  const AmbrelItem* item = ItemAt(index);
  return item ? item->name : CString();
}

CString AmbrelItemList::GetItemURLText(int index) {
  const QVVerIR::URI uri = GetItemURI(index);
  return uri.IsEmpty() ? CString() : CString(pl::FromUtf8(uri.ToString()));
}

// Uses the domain name from the shortcuts if there is one, otherwise the configured server
// address. An item listed without a path costs a blocking sco-info request; if that fails or
// access is denied, the address is empty.
QVVerIR::URI AmbrelItemList::GetItemURI(int index) {
  AmbrelItem* item = ItemAt(index);
  if (!item) return {};
  const CString& base = domainName_.IsEmpty() ? GetAmbrelConnectionSettings().serverURL : domainName_;
  QVVerIR::URI uri(AmbrelUtf8Of(base));
  if (item->urlPath.IsEmpty() && !FetchItemInfo(index, false)) return {};
  item = ItemAt(index);
  uri.ChDir(AmbrelUtf8Of(item->urlPath), false);
  return uri;
}

QVVerIR::URI AmbrelItemList::GetPreviewURI(int index) {
  QVVerIR::URI uri = GetItemURI(index);
  // Only the preview address carries the session; the text from GetItemURLText goes without it.
  if (!uri.IsEmpty()) SetQueryValue(uri, "session", session_);
  return uri;
}

// Asks the server on each call, even when the item's details are already known, and says no if
// that fails. An item with an empty type has no preview page, because an empty type matches the
// whole list.
bool AmbrelItemList::HasPreviewPage(int index) {
  if (!ItemAt(index) || !FetchItemInfo(index, false)) return false;
  const AmbrelItem* item = ItemAt(index);
  return !item->isFolder && !AmbrelTypeIsOneOf(item->type, {u"meeting", u"course", u"presentation", u"archive"});
}

bool AmbrelItemList::GetItemSummary(int index, CString& summary) {
  summary.Empty();
  AmbrelItem* item = ItemAt(index);
  if (!item || !AmbrelTypeIsOneOf(item->type, {u"meeting", u"course", u"presentation", u"archive"})) return false;
  // The result is ignored on purpose of the summary: it is built from what is known even when the
  // request fails. The fetch must come before the access line below, since a "no-access" answer
  // clears item->accessible.
  if (item->description.IsEmpty()) FetchItemInfo(index, false);
  item = ItemAt(index);
  CString part;
  if (!item->accessible) summary += GetLocalizedString(part, u"AmbrelLink/Preview/No Access") + u"\r\r";
  summary += FormatLocalizedString(part, u"AmbrelLink/Preview/Resource label", item->type);
  summary += FormatLocalizedString(part, u"AmbrelLink/Preview/Name label", item->name);
  if (!item->startText.IsEmpty()) {
    summary += FormatLocalizedString(part, u"AmbrelLink/Preview/Start time label", item->startText);
    // Without an end time a bare \r closes the line that the start time began.
    summary += item->endText.IsEmpty()
                   ? CString(u"\r")
                   : FormatLocalizedString(part, u"AmbrelLink/Preview/End time label", item->endText);
  }
  summary += FormatLocalizedString(part, u"AmbrelLink/Preview/Description label", item->description);
  return true;
}

bool AmbrelItemList::IsFolder(int index) {
  const AmbrelItem* item = ItemAt(index);
  return item && item->isFolder;
}

bool AmbrelItemList::CanChoose(int index) { return ItemAt(index) && FetchItemInfo(index, true); }

// With folderPath_ {2, 0} the path is the server address, the name of row 2 in the first level and
// the name of row 0 in the second. A row out of range adds an empty name, so the number of entries
// still matches the depth.
void AmbrelItemList::GetPath(std::vector<CString>& path) {
  path.clear();
  path.push_back(GetAmbrelConnectionSettings().serverURL);
  for (size_t level = 0; level < folderPath_.size() && level < levels_.size(); ++level) {
    const auto& items = levels_[level]->items;
    const int index = folderPath_[level];
    path.push_back(index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)].name
                                                                        : CString());
  }
}

// showMessages governs only the no-access message; SendRequest reports its own failures either
// way. False also covers a reply without items, which is silent.
bool AmbrelItemList::FetchItemInfo(int index, bool showMessages) {
  AmbrelItem* item = ItemAt(index);
  if (!item) return false;
  if (!item->accessible) {
    if (showMessages) LocalizedMessageBox(u"AmbrelLink/Error/No Access", MB_OK);
    return false;
  }
  AmbrelResult reply;
  // A failed request has told the user already; the item stays as it was.
  if (!SendRequest({{"action", "sco-info"}, {"sco-id", AmbrelNumber(item->scoId)}}, reply)) return false;
  item = ItemAt(index);
  if (reply.statusCode == "no-access") {
    if (showMessages) LocalizedMessageBox(u"AmbrelLink/Error/No Access", MB_OK);
    // The refusal is remembered in the item, so later calls are turned down without a request
    // until the folder is listed anew.
    item->accessible = 0;
    return false;
  }
  if (reply.items.empty()) return false;
  item->urlPath = reply.items.front().urlPath;
  item->description = reply.items.front().description;
  return true;
}

bool AmbrelItemList::OpenFolder(int index) {
  const AmbrelItem* item = ItemAt(index);
  if (!item) return false;
  auto reply = std::make_unique<AmbrelResult>();
  if (!SendRequest({{"action", "sco-contents"}, {"sco-id", AmbrelNumber(item->scoId)}}, *reply)) {
    LocalizedMessageBox(u"AmbrelLink/Error/Unable to list", MB_OK);
    return false;
  }
  if (reply->statusCode == "ok") {
    // Pushed only after an "ok", so a refused folder leaves the current level and path as they
    // were.
    levels_.push_back(std::move(reply));
    folderPath_.push_back(index);
    return true;
  }
  if (reply->statusCode == "no-access") LocalizedMessageBox(u"AmbrelLink/Error/No Access", MB_OK);
  return false;
}

void AmbrelItemList::GoUp() {
  // The first level is never popped here; only ClearLevels removes it.
  if (levels_.size() < 2) return;
  levels_.pop_back();
  if (!folderPath_.empty()) folderPath_.pop_back();
}

// With levels loaded this only walks back up and sends nothing. The shortcuts are requested when
// the stack is empty, so a caller that wants them fresh must call ClearLevels first.
void AmbrelItemList::GoHome() {
  if (!levels_.empty()) {
    while (levels_.size() > 1) GoUp();
    return;
  }
  auto reply = std::make_unique<AmbrelResult>();
  if (!SendRequest({{"action", "sco-shortcuts"}}, *reply)) return;
  // Has to be read before the reply is moved into levels_.
  if (!reply->items.empty()) domainName_ = reply->items.back().domainName;
  folderPath_.clear();
  levels_.push_back(std::move(reply));
}

// Level 0 is the top: with four levels open, GoToDepth(1) leaves two. A level deeper than the
// current one changes nothing, and a negative one stops at the top.
void AmbrelItemList::GoToDepth(int level) {
  while (static_cast<int>(levels_.size()) > level + 1 && levels_.size() >= 2) GoUp();
}

// Compares the whole name in the current level only; among duplicates the first row wins.
int AmbrelItemList::FindItem(const CString& name) {
  for (int index = 0; index < GetCount(); ++index)
    if (ItemAt(index)->name == name) return index;
  return -1;
}
