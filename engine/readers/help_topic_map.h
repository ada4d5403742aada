// Help topics: a topic string ("book:page", or a page of the program's own
// book) or a help context number becomes the address of a page of the help
// that ships with the program, shown in the user's browser. Two mapping
// files, named by numbered texts of the resource library, are read on
// first use: the book map (XML, book-id elements mapping a book to a help
// file and optionally a folder in it) and the context-number map (text,
// "x<hex number>" keys to topic strings, "x0" the default topic).
#pragma once

#include <string>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

// Numbered texts of the resource library; the four paths take the program
// folder (with its trailing backslash) as argument 1.
enum HelpTextId : UINT {
  kHelpPathText = 9515,
  kHelpFolderText = 2076,
  kHelpContextMapText = 9518,
  kHelpBookMapText = 9529,
  kHelpMapUnreadableText = 9525,  // (file name)
  kHelpTopicFailedText = 11581,
};

// Hands a page's file URL to the user's browser, as help topics are shown;
// false when no browser could be started.
bool ShowHelpPageURL(const std::u16string& url);

class HelpTopicMap {
 public:
  HelpTopicMap();

  // Computes the paths from the numbered texts.
  void Init(void* owner);
  bool IsInitialized() const { return owner_ != nullptr; }

  // 0 when the topic was shown or the book map cannot be read, -1 (after a
  // message) when the topic cannot be shown.
  int ShowTopic(const CString& topic);
  int ShowContextHelp(DWORD contextNumber);

  const CString& HelpFolder() const { return helpFolder_; }
  const CString& HelpFolderURL() const { return helpFolderURL_; }

 private:
  // False when the book map's document cannot be opened.
  bool ReadBookMap();
  void ReadContextMap();
  bool Display(const CString& helpFile, const CString& page);

  void* owner_ = nullptr;
  CString helpPath_;
  CString helpFileName_;
  CString helpFolder_;
  CString helpFolderFile_;
  CString helpFolderURL_;
  CString contextMapPath_;
  CString bookMapPath_;
  CMapStringToString contextMap_;
  CMapStringToString bookMap_;
};
