/*
 * Decides from a column's name and note what the views show for it, and translates between shown
 * and stored names through one table of text numbers. The constructor settles name and key first,
 * then chooses the functions, because both choices compare against the shown name. SetNote later
 * chooses only the text function again.
 */
#include "SiteFTP/definitions/file_view_column.h"

#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"

namespace {

struct StoredColumnName {
  int shown;
  int stored;
};
constexpr StoredColumnName kStoredColumnNames[] = {
    {kColumnNameText, 7321}, {kColumnNotesText, 7322},    {kColumnSizeText, 7323},
    {kColumnTypeText, 7324}, {kColumnModifiedText, 7325}, {kColumnCheckedOutText, 7326},
};

// Column files written under the Korean interface may hold the shown names
// of these two columns.
constexpr char16_t kKoreanTypeName[] = u"\uD615\uC2DD";
constexpr char16_t kKoreanModifiedName[] = u"\uC218\uC815";

// An empty name is no column's, even where a text is missing.
bool IsNumberedText(const CString& text, int id) { return !text.IsEmpty() && text == LookupNumberedString(id); }

}  // namespace

FileViewColumn::FileViewColumn(const CString& columnName, const CString& columnKey) : name(columnName), key(columnKey) {
  // Outside English a stored name must become the shown one first, since ToStoredName matches
  // shown names only: under "kor" text 7322 becomes text 7265 and the key is text 7322 again.
  // Under "enu" text 7322 stays the name and the key stays empty.
  if (key.IsEmpty() && !name.IsEmpty()) {
    const CString language = NeighbourInterfaceLanguage();
    if (language != u"enu") name = FromStoredName(name, language);
    key = ToStoredName(name);
  }
  ChooseTextFunction();
  imageFunction = IsNumberedText(name, kColumnNotesText) ? &ItemImage : nullptr;
}

void FileViewColumn::SetNote(const CString& noteKey) {
  // An unchanged note must leave the text function alone, even one that a caller has set directly.
  if (noteKey == note) return;
  note = noteKey;
  ChooseTextFunction();
}

void FileViewColumn::ChooseTextFunction() {
  if (!note.IsEmpty()) {
    textFunction = &NoteValueText;
  } else {
    textFunction = IsNumberedText(name, kColumnModifiedText) ? &ItemText : nullptr;
  }
}

CString FileViewColumn::NoteValueText(const FileViewColumn& column, const FileViewItem& item) {
  return item.GetNoteValue(column.note);
}

CString FileViewColumn::ItemText(const FileViewColumn& column, const FileViewItem& item) {
  return item.GetColumnText(column);
}

int FileViewColumn::ItemImage(const FileViewColumn&, const FileViewItem& item) {
  return item.GetStateFlag() ? kColumnStatePicture : 0;
}

CString FileViewColumn::ToStoredName(const CString& name) {
  for (const StoredColumnName& entry : kStoredColumnNames) {
    if (IsNumberedText(name, entry.shown)) return CString(LookupNumberedString(entry.stored));
  }
  return CString();
}

CString FileViewColumn::FromStoredName(const CString& name, const CString& languageCode) {
  for (const StoredColumnName& entry : kStoredColumnNames) {
    if (IsNumberedText(name, entry.stored)) return CString(LookupNumberedString(entry.shown));
  }
  // Reached only when no stored name matched, so the table wins over these two fixed names.
  if (languageCode == u"kor") {
    if (name == kKoreanTypeName) return CString(LookupNumberedString(kColumnTypeText));
    if (name == kKoreanModifiedName) return CString(LookupNumberedString(kColumnModifiedText));
  }
  return name;
}

void AddBuiltInFileViewColumns(std::vector<FileViewColumn>& columns) {
  for (const StoredColumnName& builtIn : kStoredColumnNames) {
    // The empty key makes the constructor derive the stored name from the shown one.
    FileViewColumn column(LookupNumberedString(builtIn.shown), CString());
    column.builtIn = true;
    column.index = static_cast<int>(columns.size());
    columns.push_back(std::move(column));
  }
}
