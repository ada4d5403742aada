// The conferencing server's items as the item chooser browses them: the
// login (settings dialog and account choice when needed), the server's
// shortcuts and folders level by level, item and preview addresses, and
// the connection settings kept between runs. Every request blocks the
// user-interface thread under the wait cursor.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "media/conferencing/ambrel_query.h"
#include "media/conferencing/ambrel_result.h"
#include "media/conferencing/httpster.h"
#include "media/conferencing/web_item_list.h"

// One set for the process, shared by every list.
struct AmbrelConnectionSettings {
  CString serverURL;
  CString login;
  CString password;
  BYTE remember = 0;
  int accountId = 0;
  BYTE changed = 0;
};

AmbrelConnectionSettings& GetAmbrelConnectionSettings();

class AmbrelItemList : public WebItemList {
 public:
  static constexpr int kFolderImage = 1078;
  static constexpr int kItemImage = 1073;

  AmbrelItemList();
  ~AmbrelItemList() override;

  bool Connect(WebItem_InitUI& ui) override;
  int GetCount() override;
  int GetItemImage(int index) override;
  CString GetItemName(int index) override;
  int GetDefaultSelection() override { return -1; }
  CString GetItemURLText(int index) override;
  QVVerIR::URI GetItemURI(int index) override;
  QVVerIR::URI GetPreviewURI(int index) override;
  bool HasPreviewPage(int index) override;
  bool GetItemSummary(int index, CString& summary) override;
  bool IsFolder(int index) override;
  bool CanChoose(int index) override;
  void GetPath(std::vector<CString>& levels) override;
  bool OpenFolder(int index) override;
  void GoUp() override;
  void GoHome() override;
  void GoToDepth(int level) override;
  void EditSettings(CWnd* parent, WebItem_InitUI& ui) override;
  int FindItem(const CString& name) override;

  // Refused (false, no message) while disconnected or without a server;
  // otherwise false after telling the user what went wrong.
  bool SendRequest(const AmbrelParameters& parameters, AmbrelResult& result);
  bool FetchItemInfo(int index, bool showMessages);
  bool CheckServerVersion();
  bool ChooseAccount();
  void ClearLevels();
  void LoadSettings();
  void SaveSettings();

  int LevelCount() const { return static_cast<int>(levels_.size()); }
  const std::string& Session() const { return session_; }
  bool Connected() const { return connected_ != 0; }

 private:
  AmbrelItem* ItemAt(int index);
  enum class KeyAnswer { kNoKey, kRefused, kAccepted };
  // Asks before a server whose certificate the system does not trust is
  // sent anything.
  KeyAnswer AcceptUntrustedServer(const QVVerIR::URI& uri);

  HTTPster transport_;
  std::string session_;
  std::vector<int> folderPath_;
  std::vector<std::unique_ptr<AmbrelResult>> levels_;
  CString domainName_;
  BYTE connected_ = 0;
};

// Whether the text begins a word of the list the way the server's types
// are tested: an empty type counts as every word.
bool AmbrelTypeIsOneOf(const CString& type, std::initializer_list<const char16_t*> words);
