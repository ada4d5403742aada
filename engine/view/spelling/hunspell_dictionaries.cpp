/*
 * Finds spelling dictionaries by walking an ordered list of folders and picks one for a page's
 * language. Listing and lookup by name use the same folder order, so both settle on the same pair
 * when a name occurs twice. Tags and file names are brought to one spelling before they are
 * compared or labelled. The disk is read again on each call and nothing is cached.
 */
#include "engine/view/spelling/hunspell_dictionaries.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/base/strings/utf.h"

namespace {

constexpr const char* kStandardFolders[] = {"/usr/local/share/hunspell", "/usr/share/hunspell", "/usr/share/myspell",
                                            "/usr/share/myspell/dicts"};

std::string Lower(std::string text) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which plain
  // char can give for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The tag's parts with '_' between them, the language lower case and the
// region upper case, as dictionaries are named.
std::string DictionaryNameOfTag(const std::string& tag) {
  std::string name = tag;
  std::replace(name.begin(), name.end(), '-', '_');
  const size_t cut = name.find('_');
  std::string language = Lower(name.substr(0, cut));
  if (cut == std::string::npos) return language;
  // Takes the second part alone: "de-DE-frami" has its cuts at 2 and 5, so two characters from
  // position 3 give "DE" and the result is "de_DE". Without a second cut the count is huge and
  // substr stops at the end of the text.
  std::string region = name.substr(cut + 1, name.find('_', cut + 1) - cut - 1);
  std::transform(region.begin(), region.end(), region.begin(), [](unsigned char c) { return std::toupper(c); });
  return language + "_" + region;
}

std::string LabelOf(const std::string& name) {
  const std::string tag = DictionaryNameOfTag(name);
  const QLocale locale(QString::fromStdString(tag));
  // Qt falls back to the C locale for a language it doesn't know. Comparing the languages also
  // catches a locale that came back as another one; both cases show the bare name.
  if (locale.language() == QLocale::C || LanguageOf(locale.name().toStdString()) != LanguageOf(tag)) return name;
  QString label = QLocale::languageToString(locale.language());
  if (tag.find('_') != std::string::npos) label += " (" + QLocale::territoryToString(locale.territory()) + ")";
  // Variants of one language and region keep apart by their names.
  if (tag != name) label += " - " + QString::fromStdString(name);
  return label.toStdString();
}

}  // namespace

std::string LanguageOf(const std::string& nameOrTag) {
  // With no separator, find_first_of gives npos and the whole text is the language.
  return Lower(nameOrTag.substr(0, nameOrTag.find_first_of("_-")));
}

std::vector<std::string> HunspellDictionaryFolders() {
  std::vector<std::string> folders;
  if (const char* path = std::getenv("DICPATH")) {
    const std::string list = path;
    for (size_t at = 0; at <= list.size();) {
      // Capping at the size lets the last entry end without a colon. "/a::/b" yields "/a" from 0
      // to 2, skips the empty entry at 3, yields "/b" from 4 to 6, and stops at 7.
      const size_t end = std::min(list.find(':', at), list.size());
      if (end > at) folders.push_back(list.substr(at, end - at));
      at = end + 1;
    }
  }
  folders.insert(folders.end(), std::begin(kStandardFolders), std::end(kStandardFolders));
  return folders;
}

std::vector<HunspellDictionary> InstalledHunspellDictionaries() {
  // Keyed by name, which both drops later duplicates and gives the sorted order that the language
  // fallback relies on.
  std::map<std::string, HunspellDictionary> found;
  for (const std::string& folder : HunspellDictionaryFolders()) {
    std::error_code error;
    // With the error code, a folder that is missing or can't be opened gives an empty loop instead
    // of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::filesystem::path& path = entry.path();
      if (path.extension() != ".dic" || found.contains(path.stem().string())) continue;
      std::filesystem::path aff = path;
      aff.replace_extension(".aff");
      // A .dic without its .aff does not claim the name, so a complete pair in a later folder can
      // still be found.
      if (!std::filesystem::is_regular_file(path, error) || !std::filesystem::is_regular_file(aff, error)) continue;
      const std::string name = path.stem().string();
      found[name] = {name, LabelOf(name), aff.string(), path.string()};
    }
  }
  std::vector<HunspellDictionary> dictionaries;
  for (auto& [name, dictionary] : found) dictionaries.push_back(std::move(dictionary));
  return dictionaries;
}

bool FindHunspellDictionary(const std::string& name, HunspellDictionary& found) {
  for (const std::string& folder : HunspellDictionaryFolders()) {
    const std::filesystem::path dic = std::filesystem::path(folder) / (name + ".dic");
    const std::filesystem::path aff = std::filesystem::path(folder) / (name + ".aff");
    std::error_code error;
    // Both files must be in the same folder; halves from different folders are not joined. The
    // output is written only on success.
    if (std::filesystem::is_regular_file(dic, error) && std::filesystem::is_regular_file(aff, error)) {
      found = {name, LabelOf(name), aff.string(), dic.string()};
      return true;
    }
  }
  return false;
}

std::string HunspellDictionaryForLanguage(const std::u16string& tag) {
  const std::string wanted = DictionaryNameOfTag(pl::ToUtf8(tag));
  const std::string language = LanguageOf(wanted);
  // A tag such as "" or "-CA" has no language, so there is nothing to match and the folders are
  // not read.
  if (language.empty()) return {};
  const std::vector<HunspellDictionary> installed = InstalledHunspellDictionaries();
  // For "fr-CA" this tries "fr_CA" and then "fr", each against the whole list, so an exact region
  // wins wherever it is sorted.
  for (const std::string& name : {wanted, language}) {
    for (const HunspellDictionary& dictionary : installed)
      if (dictionary.name == name) return name;
  }
  // Region plays no part here: with only "fr_BE" and "fr_FR" installed, "fr-CA" gets "fr_BE", the
  // first by name.
  for (const HunspellDictionary& dictionary : installed)
    if (LanguageOf(dictionary.name) == language) return dictionary.name;
  return {};
}
