/*
 * Logs the list in and keeps the connection settings between runs. Connect repeats settings
 * dialog, version check and login until the server answers "ok" or the user cancels, then saves
 * the settings and loads the top level. The address and account id are kept in the profile, the
 * login and password in the keychain under names made from the address. These methods work on the
 * one shared settings object, whose changed flag decides whether SaveSettings writes. EditSettings
 * drops the connection, runs Connect with the new values and puts the old ones back if that fails.
 */
#include <cstdio>
#include <set>
#include <utility>

#include "SiteFTP/definitions/checks/keychain_text.h"
#include "foundation/strings/string_tables.h"
#include "media/conferencing/ambrel_account_dialog.h"
#include "media/conferencing/ambrel_item_list.h"
#include "media/conferencing/ambrel_settings_dlg.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/progress/wait_cursor.h"

namespace {

constexpr char16_t kAmbrelSection[] = u"Ambrel Connection";
constexpr char16_t kAmbrelURLEntry[] = u"Ambrel URL";
constexpr char16_t kAmbrelAccountEntry[] = u"Ambrel Account ID";
constexpr char kAmbrelSessionCookie[] = "AMBRELSESSION";
// The oldest server whose interface the list speaks: 4.10 release 115.
constexpr int kAmbrelOldestMajor = 4;
constexpr int kAmbrelOldestMinor = 10;
constexpr int kAmbrelOldestRelease = 115;

std::string AmbrelLoginUtf8(const CString& text) { return pl::ToUtf8(std::u16string_view(text.GetString())); }

std::string AmbrelLoginNumber(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  return text;
}

// The keychain accounts of the login and password of a server.
std::pair<CString, CString> MakeKeychainItems(const CString& serverURL) {
  return {serverURL + u"-User", serverURL + u"-Password"};
}

// The login goes out in the query, as the server's interface wants it: over
// plain http anyone on the way reads it. The user is warned once per server
// address in a run.
bool AmbrelPlainLoginAccepted(const CString& serverURL) {
  static std::set<CString> accepted;
  // The scheme is compared without regard to case. A refusal is not stored, so the same address
  // asks again on the next try.
  if (serverURL.Left(7).CompareNoCase(u"http://") != 0 || accepted.count(serverURL)) return true;
  if (LocalizedMessageBoxFormat(u"AmbrelLink/Warning/Login Without Encryption", MB_OKCANCEL | MB_ICONWARNING,
                                serverURL) != IDOK)
    return false;
  accepted.insert(serverURL);
  return true;
}

void WriteAmbrelAccount(int accountId) {
  pl::AppProfile().WriteProfileInt(kAmbrelSection, kAmbrelAccountEntry, accountId);
}

}  // namespace

void AmbrelItemList::LoadSettings() {
  AmbrelConnectionSettings& settings = GetAmbrelConnectionSettings();
  // Runs for each new list, but an address already in memory wins, so a second list does not
  // overwrite settings in use.
  if (!settings.serverURL.IsEmpty()) return;
  settings.serverURL = pl::AppProfile().GetProfileString(kAmbrelSection, kAmbrelURLEntry, u"");
  if (settings.serverURL.IsEmpty()) {
    settings.login.Empty();
    settings.password.Empty();
    settings.remember = 0;
    settings.accountId = 0;
    return;
  }
  settings.accountId = static_cast<int>(pl::AppProfile().GetProfileInt(kAmbrelSection, kAmbrelAccountEntry, 0));
  const auto [loginAccount, passwordAccount] = MakeKeychainItems(settings.serverURL);
  // The remember flag is not stored itself: it is set when both texts are found in the keychain.
  if (LoadKeychainText(loginAccount, settings.login) && LoadKeychainText(passwordAccount, settings.password))
    settings.remember = 1;
  settings.changed = 0;
}

void AmbrelItemList::SaveSettings() {
  AmbrelConnectionSettings& settings = GetAmbrelConnectionSettings();
  if (!settings.changed) return;
  pl::AppProfile().WriteProfileString(kAmbrelSection, kAmbrelURLEntry, settings.serverURL);
  WriteAmbrelAccount(settings.accountId);
  const auto [loginAccount, passwordAccount] = MakeKeychainItems(settings.serverURL);
  if (settings.remember) {
    SaveKeychainText(loginAccount, settings.login);
    SaveKeychainText(passwordAccount, settings.password);
  } else {
    // Clearing the remember box also removes what an earlier run had saved for this server.
    EraseKeychainText(loginAccount);
    EraseKeychainText(passwordAccount);
  }
  settings.changed = 0;
}

bool AmbrelItemList::CheckServerVersion() {
  AmbrelResult reply;
  if (!SendRequest({{"action", "common-info"}}, reply)) return false;
  // Compared from major to release, a later part counting only when the earlier ones are equal:
  // 4.9 release 200 is too old, while 4.10 release 115 and 5.0 release 1 pass.
  const bool old = reply.serverMajor < kAmbrelOldestMajor ||
                   (reply.serverMajor == kAmbrelOldestMajor && reply.serverMinor < kAmbrelOldestMinor) ||
                   (reply.serverMajor == kAmbrelOldestMajor && reply.serverMinor == kAmbrelOldestMinor &&
                    reply.serverRelease < kAmbrelOldestRelease);
  if (!old) return true;
  CString text;
  FormatLocalizedString(text, u"AmbrelLink/Warning/Invalid Server Version", reply.serverMajor, reply.serverMinor,
                        reply.serverRelease);
  AfxMessageBox(text, MB_OK);
  return false;
}

bool AmbrelItemList::ChooseAccount() {
  AmbrelConnectionSettings& settings = GetAmbrelConnectionSettings();
  // The old choice is dropped in memory and in the profile before asking, so it does not survive a
  // failed request or a cancelled dialog.
  settings.accountId = 0;
  WriteAmbrelAccount(0);
  AmbrelResult reply;
  {
    // Scoped so that the wait cursor is gone before the account dialog opens.
    WaitCursor wait;
    if (!SendRequest({{"action", "user-accounts"},
                      {"login", AmbrelLoginUtf8(settings.login)},
                      {"password", AmbrelLoginUtf8(settings.password)}},
                     reply))
      return false;
  }
  AmbrelAccountDialog dialog(nullptr);
  for (const AmbrelItem& account : reply.items) dialog.AddAccount(account.name, account.accountId);
  if (dialog.DoModal() != IDOK) return false;
  settings.accountId = dialog.selectedAccountId;
  WriteAmbrelAccount(settings.accountId);
  return true;
}

bool AmbrelItemList::Connect(WebItem_InitUI& ui) {
  if (connected_) return true;
  // Set ahead of the login because SendRequest refuses to send while it is 0; cancelling the
  // dialog resets it.
  connected_ = 1;
  AmbrelConnectionSettings& settings = GetAmbrelConnectionSettings();
  // True for the first round and after an account was chosen, so complete settings log in without
  // a dialog. Any other repeat opens it, to let the user correct something.
  bool skipDialog = true;
  CString lastTestedURL;
  for (;;) {
    const bool complete = !settings.serverURL.IsEmpty() && !settings.login.IsEmpty() && !settings.password.IsEmpty();
    if (!skipDialog || !complete) {
      AmbrelSettingsDlg dialog(nullptr);
      dialog.serverURL = settings.serverURL;
      dialog.login = settings.login;
      dialog.password = settings.password;
      dialog.remember = settings.remember;
      if (dialog.DoModal() != IDOK) {
        connected_ = 0;
        break;
      }
      settings.serverURL = dialog.serverURL;
      settings.login = dialog.login;
      settings.password = dialog.password;
      settings.remember = dialog.remember;
      settings.changed = 1;
    }
    skipDialog = false;
    // Checked once for each address tried in a row, so correcting only a password does not repeat
    // the version warning.
    if (settings.serverURL != lastTestedURL) {
      CheckServerVersion();
      lastTestedURL = settings.serverURL;
    }
    if (!AmbrelPlainLoginAccepted(settings.serverURL)) continue;
    AmbrelParameters login = {{"action", "login"},
                              {"login", AmbrelLoginUtf8(settings.login)},
                              {"password", AmbrelLoginUtf8(settings.password)}};
    if (settings.accountId != 0) login["account-id"] = AmbrelLoginNumber(settings.accountId);
    AmbrelResult reply;
    // SendRequest has dealt with the failure, and the next round shows the settings again.
    if (!SendRequest(login, reply)) continue;
    // If no account is chosen, control falls through to the login error below and then back to the
    // settings dialog.
    if (reply.statusCode == "too-much-data" && ChooseAccount()) {
      skipDialog = true;
      continue;
    }
    if (reply.statusCode == "ok") {
      const auto cookie = reply.response.headers.find("Set-Cookie");
      session_.clear();
      if (cookie != reply.response.headers.end()) {
        const std::string marker = std::string(kAmbrelSessionCookie) + "=";
        if (const size_t at = cookie->second.find(marker); at != std::string::npos) {
          const size_t start = at + marker.size();
          // "AMBRELSESSION=abc;path=/" yields "abc". Without a semicolon find returns npos, and
          // the huge count makes substr take the rest of the text.
          session_ = cookie->second.substr(start, cookie->second.find(';', start) - start);
        }
      }
      ui.SetCookie(settings.serverURL, CString(u"AMBRELSESSION"), CString(pl::FromUtf8(session_)));
      SaveSettings();
      break;
    }
    LocalizedMessageBox(
        reply.subcode == "account-expired" ? u"AmbrelLink/Error/Account Expired" : u"AmbrelLink/Error/Login Failed",
        MB_OK);
  }
  if (connected_) {
    // Needed before GoHome, which would otherwise only walk up the old levels and not ask the
    // server.
    ClearLevels();
    GoHome();
  }
  return connected_ != 0;
}

void AmbrelItemList::EditSettings(CWnd* parent, WebItem_InitUI& ui) {
  AmbrelConnectionSettings& settings = GetAmbrelConnectionSettings();
  AmbrelSettingsDlg dialog(parent);
  dialog.serverURL = settings.serverURL;
  dialog.login = settings.login;
  dialog.password = settings.password;
  dialog.remember = settings.remember;
  if (dialog.DoModal() != IDOK) return;
  // A copy, not a reference, since the shared settings are overwritten next and may have to be
  // restored.
  const AmbrelConnectionSettings old = settings;
  settings.serverURL = dialog.serverURL;
  settings.login = dialog.login;
  settings.password = dialog.password;
  settings.remember = dialog.remember;
  // The account id belonged to the previous login; 0 leaves it out of the next login request.
  settings.accountId = 0;
  settings.changed = 1;
  ClearLevels();
  // Connect returns at once while this is set, and a session left in place would go out with the
  // new login.
  connected_ = 0;
  session_.clear();
  if (Connect(ui)) return;
  // The changed flag stays set, so a successful reconnect writes the old values back, including an
  // account id that ChooseAccount may have zeroed in the profile.
  settings.serverURL = old.serverURL;
  settings.login = old.login;
  settings.password = old.password;
  settings.remember = old.remember;
  settings.accountId = old.accountId;
  ClearLevels();
  connected_ = 0;
  session_.clear();
  Connect(ui);
}
