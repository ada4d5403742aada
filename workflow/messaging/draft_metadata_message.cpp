/*
 * Writes and reads the body of a draft metadata message: a state followed by a list of versions,
 * each with sender, recipients, comment, send time and two file lists. WriteBody emits the
 * elements that the parser callbacks recognise on the way back. While reading, startElement fills
 * the scratch objects version_ and file_, and endElement copies them into their containers once
 * the closing tag arrives, so the callbacks must come in document order. The query methods at the
 * end answer from the stored versions and give empty results when there is no current version.
 */
#include "workflow/messaging/draft_metadata_message.h"

#include <memory>

#include "shell/app/look/look_utilities.h"
#include "workflow/messaging/body_values.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/message_types.h"

namespace {

// Shared by AppendOpen and AppendClose, which differ just in the opening characters. The name is
// written unescaped, so callers must pass a valid element name.
void AppendTag(CString& out, int level, const char16_t* opening, const char16_t* name, const CString& lineEnd) {
  out += MakeTabs(level);
  out += opening;
  out += name;
  out += u">";
  out += lineEnd;
}

void AppendOpen(CString& out, int level, const char16_t* name, const CString& lineEnd) {
  AppendTag(out, level, u"<", name, lineEnd);
}

void AppendClose(CString& out, int level, const char16_t* name, const CString& lineEnd) {
  AppendTag(out, level, u"</", name, lineEnd);
}

// A CDATA section cannot hold "]]>": the text is cut after each "]]" and
// the rest goes on in a new section.
CString CDataSections(const CString& text) {
  CString out(u"<![CDATA[");
  const std::u16string_view view = text.View();
  size_t from = 0;
  for (size_t at = view.find(u"]]>"); at != std::u16string_view::npos; at = view.find(u"]]>", at + 1)) {
    // The cut keeps both brackets and leaves the angle bracket for the next section: "a]]>b"
    // matches at 1, writes "a]]", sets from to 3, and the tail ">b" goes into a second section.
    // Joining the sections restores the text.
    out += CString(std::u16string(view.substr(from, at + 2 - from)));
    out += u"]]><![CDATA[";
    from = at + 2;
  }
  out += CString(std::u16string(view.substr(from)));
  out += u"]]>";
  return out;
}

void AppendFiles(CString& out, int level, const char16_t* listName, const std::vector<DraftFileEntry>& files,
                 const CString& lineEnd) {
  AppendOpen(out, level, listName, lineEnd);
  for (const DraftFileEntry& file : files) {
    // An entry lacking either location is dropped without an error, so a list can be written with
    // fewer files than it holds, or with none between its tags.
    if (file.filenameWip.IsEmpty() || file.fileUrlDeployed.IsEmpty()) continue;
    AppendOpen(out, level + 1, u"file", lineEnd);
    AppendValueLine(out, level + 2, CString(u"title"), file.title, lineEnd);
    AppendValueLine(out, level + 2, CString(u"filename_wip"), file.filenameWip, lineEnd);
    AppendValueLine(out, level + 2, CString(u"file_url_deployed"), file.fileUrlDeployed, lineEnd);
    AppendValueLine(out, level + 2, CString(u"file_is_primary"), BooleanText(file.fileIsPrimary), lineEnd);
    AppendClose(out, level + 1, u"file", lineEnd);
  }
  AppendClose(out, level, listName, lineEnd);
}

// Tests the flag and not the text, so an empty value that was present is accepted. The exception
// leaves the parser callback, which means one missing value stops the reading of the message.
CString RequiredValue(bool hasValue, const CString& value) {
  if (!hasValue) throw QVMessageParserException(kBodyMissingValue);
  return value;
}

}  // namespace

void RegisterDraftMetadataMessageType() {
  RegisterMessageType(CString(u"Orvanel-QL-WIP Meta Data"), 2,
                      [] { return std::unique_ptr<QVMessage>(std::make_unique<QVMessageQLWIPMetaData>()); });
}

// The state is kept as an int, so a number outside the enumerators falls past the switch and
// becomes "unknown".
CString QVMessageQLWIPMetaData::StateText(int state) {
  switch (static_cast<DraftState>(state)) {
    case DraftState::in_transit: return CString(u"in_transit");
    case DraftState::edit: return CString(u"edit");
    case DraftState::publish: return CString(u"publish");
    case DraftState::cancel: return CString(u"cancel");
  }
  return CString(u"unknown");
}

void QVMessageQLWIPMetaData::WriteBody(CString& out, int level, const CString& lineEnd) const {
  AppendValueLine(out, level, CString(u"state"), StateText(state), lineEnd);
  AppendOpen(out, level, u"version_list", lineEnd);
  for (const DraftVersion& version : versions) {
    AppendOpen(out, level + 1, u"version", lineEnd);
    AppendValueLine(out, level + 2, CString(u"sender"), version.sender, lineEnd);
    AppendOpen(out, level + 2, u"recipients", lineEnd);
    for (const CString& recipient : version.recipients)
      AppendValueLine(out, level + 3, CString(u"recipient"), recipient, lineEnd);
    AppendClose(out, level + 2, u"recipients", lineEnd);
    out += MakeTabs(level + 2);
    out += u"<comment>";
    // The comment goes out as CDATA element text, so markup characters in it need no escaping. The
    // line end and tabs after the section are ordinary characters, which docCharacters ignores on
    // reading.
    out += CDataSections(version.comment);
    out += lineEnd;
    AppendClose(out, level + 2, u"comment", lineEnd);
    AppendValueLine(out, level + 2, CString(u"time_sent"), FormatInternetDate(version.timeSent), lineEnd);
    AppendValueLine(out, level + 2, CString(u"guard_filename"), version.guardFilename, lineEnd);
    AppendFiles(out, level + 2, u"file_list", version.fileList, lineEnd);
    AppendFiles(out, level + 2, u"associated_list", version.associatedList, lineEnd);
    AppendClose(out, level + 1, u"version", lineEnd);
  }
  AppendClose(out, level, u"version_list", lineEnd);
}

void QVMessageQLWIPMetaData::startElement(const xercesc::XMLElementDecl& element, unsigned int, const XMLCh*,
                                          const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count,
                                          bool isEmpty, bool) {
  // Text gathered before this tag must not leak into a comment that starts here.
  text_.Empty();
  const CString name(element.getFullName());
  // Xerces reports an empty element through startElement alone, with no matching endElement.
  // Pushing it would leave a name on the stack that nothing pops.
  if (!isEmpty) openElements_.push_back(name);
  CString value;
  const bool hasValue = FirstValue(attributes, count, value);
  if (name == u"state") {
    // Reading accepts just in_transit and edit; other text, including publish and cancel, throws
    // kBodyBadValue.
    const CString stateText = RequiredValue(hasValue, value);
    if (stateText == u"in_transit")
      SetState(DraftState::in_transit);
    else if (stateText == u"edit")
      SetState(DraftState::edit);
    else
      throw QVMessageParserException(kBodyBadValue);
  } else if (name == u"version_list") {
    versions.clear();
  } else if (name == u"version") {
    // Starts from a blank version so that fields absent from this element don't keep values from
    // the previous one.
    version_ = DraftVersion();
  } else if (name == u"sender") {
    version_.sender = RequiredValue(hasValue, value);
  } else if (name == u"recipients") {
    version_.recipients.clear();
  } else if (name == u"recipient") {
    // Recipients form a set, so a repeated name is stored once.
    version_.recipients.insert(RequiredValue(hasValue, value));
  } else if (name == u"comment") {
    // Written text that follows replaces the value at the element's end.
    version_.comment = hasValue ? value : CString();
  } else if (name == u"time_sent") {
    version_.timeSent = ParseInternetDate(RequiredValue(hasValue, value));
  } else if (name == u"guard_filename") {
    version_.guardFilename = RequiredValue(hasValue, value);
  } else if (name == u"file_list") {
    version_.fileList.clear();
  } else if (name == u"associated_list") {
    version_.associatedList.clear();
  } else if (name == u"file") {
    file_ = DraftFileEntry();
  } else if (name == u"title") {
    file_.title = RequiredValue(hasValue, value);
  } else if (name == u"filename_wip") {
    file_.filenameWip = RequiredValue(hasValue, value);
  } else if (name == u"file_url_deployed") {
    file_.fileUrlDeployed = RequiredValue(hasValue, value);
  } else if (name == u"file_is_primary") {
    file_.fileIsPrimary = IsTrueText(RequiredValue(hasValue, value));
  }
}

void QVMessageQLWIPMetaData::endElement(const xercesc::XMLElementDecl& element, unsigned int, bool, const XMLCh*) {
  const CString name(element.getFullName());
  if (name == u"version") {
    versions.push_back(version_);
  } else if (name == u"comment") {
    // CDATA text wins over the value taken from the attribute; with no such text the attribute's
    // value stays.
    if (!text_.IsEmpty()) version_.comment = text_;
    text_.Empty();
  } else if (name == u"file") {
    // The same file element serves both lists, so the enclosing open element decides where the
    // entry goes.
    if (IsInElementStack(CString(u"associated_list")))
      version_.associatedList.push_back(file_);
    else if (IsInElementStack(CString(u"file_list")))
      version_.fileList.push_back(file_);
  }
  // Popped last, because the checks above need the enclosing elements still on the stack.
  if (!openElements_.empty()) openElements_.pop_back();
}

void QVMessageQLWIPMetaData::docCharacters(const XMLCh* chars, XMLSize_t length, bool cdata) {
  // Appends, since a comment split by CDataSections arrives as several sections that must be
  // joined again. Characters outside CDATA, such as indentation, are dropped.
  if (cdata) text_ += CString(std::u16string(chars, chars + length));
}

// Matches at any depth, not just the direct parent.
bool QVMessageQLWIPMetaData::IsInElementStack(const CString& name) const {
  for (const CString& open : openElements_)
    if (open == name) return true;
  return false;
}

// Adding a version also puts the whole message in transit, whatever its state was before.
void QVMessageQLWIPMetaData::AddVersion(const DraftVersion& version) {
  SetState(DraftState::in_transit);
  versions.push_back(version);
}

// The first file flagged as primary wins, and associatedList is not searched. On failure out is
// reset, so the caller never sees an old entry.
bool QVMessageQLWIPMetaData::FindPrimaryFile(const DraftVersion& version, DraftFileEntry& out) {
  for (const DraftFileEntry& file : version.fileList) {
    if (!file.fileIsPrimary) continue;
    out = file;
    return true;
  }
  out = DraftFileEntry();
  return false;
}

// Gives the deployed URL when published is true and the work-in-progress filename otherwise. An
// empty result can mean no current version, no primary file or an empty field.
CString QVMessageQLWIPMetaData::GetPrimaryFileLocation(bool published) const {
  DraftFileEntry primary;
  if (!CurrentVersion() || !FindPrimaryFile(*CurrentVersion(), primary)) return CString();
  return published ? primary.fileUrlDeployed : primary.filenameWip;
}

CString QVMessageQLWIPMetaData::GetPrimaryFileTitle() const {
  DraftFileEntry primary;
  if (!CurrentVersion() || !FindPrimaryFile(*CurrentVersion(), primary)) return CString();
  return primary.title;
}

CString QVMessageQLWIPMetaData::GetLastSender() const {
  return CurrentVersion() ? CurrentVersion()->sender : CString();
}

// Zero stands for no current version, so callers should not show it as a date.
std::time_t QVMessageQLWIPMetaData::GetLastTimeSent() const {
  return CurrentVersion() ? CurrentVersion()->timeSent : 0;
}

std::set<CString> QVMessageQLWIPMetaData::GetLastRecipients() const {
  return CurrentVersion() ? CurrentVersion()->recipients : std::set<CString>();
}

bool QVMessageQLWIPMetaData::IsLastRecipient(const CString& user) const {
  return CurrentVersion() && CurrentVersion()->recipients.count(user) != 0;
}

// Searches all the versions, unlike the getters above, which look at the current one.
bool QVMessageQLWIPMetaData::HasVersionFrom(const CString& user) const {
  for (const DraftVersion& version : versions)
    if (version.sender == user) return true;
  return false;
}
