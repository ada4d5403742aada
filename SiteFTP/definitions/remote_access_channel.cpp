/*
 * Builds, connects, tests and closes the network channels behind a site's settings. A request for
 * the server runs from GetChannel through ConnectChannel to OpenChannel, which takes the kind and
 * options from GetChannelParameters; the raw pointer comes back the same way and gets its owner in
 * GetChannel. Connecting also writes to the settings object: the login folder, the case flag,
 * passive mode and the WebDAV scheme may differ afterwards. Disconnect resets the first two, so
 * they describe the server only while a connection stands.
 */
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "SiteFTP/definitions/channel_broker.h"
#include "SiteFTP/definitions/host_key_question.h"
#include "SiteFTP/definitions/remote_access.h"
#include "SiteFTP/definitions/timed_net_callback.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/net_channel_factory.h"
#include "platform/net/verir/verir_utils.h"

using QVVerIR::NetChannel;
using QVVerIR::NetOptions;
using QVVerIR::URI;
using QVVerIR::VerIRException;

namespace {

// Kept as text because channel options are pairs of strings.
constexpr char kTimeOut[] = "90";
constexpr int kClosingSeconds = 3;
// Attempts count from 0, so the last index 3 allows four tries.
constexpr int kLastDataChannelAttempt = 3;
// The longest current folder a folder channel is started in.
constexpr size_t kMaxCurrentFolderLength = 260;

// The per-user data folder, native, ending with "/"; false when unknown.
bool UserDataFolder(std::string& native) {
  CString folder;
  // On failure GetChannelParameters goes on without the options that need this folder.
  if (!NeighbourGetUserDataFolder(folder) || folder.IsEmpty()) return false;
  if (pl::ToNative(folder.View(), pl::PathLookup::kLexical, native) != 0) return false;
  if (!native.ends_with('/')) native += '/';
  return true;
}

std::string Upper(std::string text) {
  // toupper accepts only unsigned char values and EOF; a UTF-8 byte above 127 would be negative
  // where char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The pointer is dead afterwards. Callers run this inside a catch block and then raise again, so a
// failing disconnect must not replace the exception they are handling.
void CloseQuietly(NetChannel* channel) {
  try {
    channel->disconnect(nullptr);
  } catch (const VerIRException&) {
    // Half open: what is left goes with the channel.
  }
  channel->destroy();
}

// A refusal reaches the caller as an exception, whereas SetChannelOption turns it into false.
void SetOption(NetChannel* channel, const std::string& name, const std::string& value) {
  channel->setOptions({{name, value}});
}

// A folder channel connected to the native folder (ending with "/"); null
// when the library has no folder channels.
NetChannel* ConnectFolderChannel(const std::string& native) {
  NetChannel* channel = QVVerIR::NetChannelFactory::createNetChannel("NetIOLAN");
  if (!channel) return nullptr;
  try {
    RunChannelOperation(
        [&](QVVerIR::NetCallback* callback) { channel->connect(URI::LocalPathToURI(native), callback); });
  } catch (const VerIRException&) {
    CloseQuietly(channel);
    throw;
  }
  return channel;
}

}  // namespace

NetChannel* CreateLocalFolderChannel() {
  std::error_code failed;
  std::string native = std::filesystem::current_path(failed).string();
  // The length is tested before the slash is added, so a folder of exactly 260 characters passes.
  // The test for an empty text has to come before back().
  if (failed || native.empty() || native.size() > kMaxCurrentFolderLength) return nullptr;
  if (native.back() != '/') native += '/';
  return ConnectFolderChannel(native);
}

bool SetChannelOption(NetChannel* channel, const CString& name, const CString& value) {
  if (!channel) return false;
  try {
    channel->setOptions({{pl::ToUtf8(name), pl::ToUtf8(value)}});
  } catch (const VerIRException&) {
    return false;
  }
  return true;
}

bool CRemoteAccess::GetChannelParameters(std::string& kind, CString& connectionURL, CString& rootURL,
                                         NetOptions* options) const {
  kind = ChannelKindName();
  if (kind.empty()) return false;
  BuildURL(connectionURL, true);
  BuildURL(rootURL, false);
  if (options) {
    std::string data;
    if (UserDataFolder(data)) {
      options->emplace_back("app_files_root", URI::LocalPathToURI(data).ToString());
      // The SSH keys the user trusted live with the rest of the user's data.
      if (SpeaksSFTP()) options->emplace_back("known_hosts_file", data + "ssh_known_hosts");
    }
    // Testing the kind instead of the access type sends an FTP site with the SFTP flag to the next
    // branch, without the passive mode and rename options.
    if (kind == "NetIOFTP") {
      options->emplace_back("IsPASV", m_PassiveFTP ? "true" : "false");
      options->emplace_back("FastFileExists", m_FTPOptimization ? "yes" : "no");
      options->emplace_back("RenameStyle", m_AlternateRename ? "style2" : "style1");
      options->emplace_back("CnTOut", kTimeOut);
      options->emplace_back("OpTOut", kTimeOut);
      options->emplace_back("DirListUTC", "false");
    } else if (kind == "NetIOLAN" || kind == "NetIOSFTP") {
      options->emplace_back("TimeOut", kTimeOut);
    } else if (kind == "NetIODAV") {
      options->emplace_back("HttpAuth", pl::ToUtf8(m_DAVAuthenticationType));
      options->emplace_back("TimeOut", kTimeOut);
      std::string proxy;
      if (QVVerIR::Utils::GetHttpProxySettings(proxy)) options->emplace_back("ProxyInfo", proxy);
    }
    options->insert(options->end(), m_ChannelOptions.begin(), m_ChannelOptions.end());
  }
  // The outputs are filled as far as possible even when this is false. OpenChannel and
  // GetIdleChannel ignore the result and test just the parts they need.
  return !connectionURL.IsEmpty() && !rootURL.IsEmpty();
}

NetChannel* CRemoteAccess::OpenChannel() {
  std::string kind;
  CString connectionURL, rootURL;
  NetOptions options;
  GetChannelParameters(kind, connectionURL, rootURL, &options);
  if (kind.empty() || connectionURL.IsEmpty()) return nullptr;
  NetChannel* channel = QVVerIR::NetChannelFactory::createNetChannel(kind);
  if (!channel) return nullptr;
  try {
    const URI address = BuildURI(true);
    channel->setOptions(options);
    // The loop ends with a connection or an exception, never by running out: the first pass may
    // answer a login failure with one remedy, and the second raises whatever fails.
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel->connect(address, callback); });
        break;
      } catch (const VerIRException& failure) {
        if (failure.code() != QVVerIR::kNetLoginFailed || attempt == 1) throw;
        if (SpeaksSFTP()) {
          const bool changed = failure.message() == "SSH hostkey mismatch";
          if (!changed && failure.message() != "SSH hostkey unknown") throw;
          HostKeyQuestion question{m_SiteName, CString(pl::FromUtf8(address.GetHost())),
                                   CString(pl::FromUtf8(failure.detail())), changed};
          if (!AskToTrustHostKey(question)) throw;
          // The detail shown in the question is also what is sent back, so the second pass accepts
          // the very key the user was asked about.
          SetOption(channel, "accept_hostkey_hash", failure.detail());
        } else if (m_AccessType == kAccessWebDAV) {
          // The member changes along with the channel, so a Digest login that works is used for
          // later connections and written by the next SaveToRegistry.
          m_DAVAuthenticationType = u"Digest";
          SetOption(channel, "HttpAuth", "Digest");
        } else {
          throw;
        }
      }
    }
  } catch (const VerIRException& failure) {
    // A second refusal of WebDAV authentication goes back to the plain scheme.
    if (m_AccessType == kAccessWebDAV && failure.code() == QVVerIR::kNetLoginFailed &&
        m_DAVAuthenticationType == u"Digest") {
      m_DAVAuthenticationType = u"Basic";
      SetOption(channel, "HttpAuth", "Basic");
    }
    CloseQuietly(channel);
    throw;
  }
  // Only a login places the connection in a folder of its own.
  if (m_AccessType != kAccessFTP && m_AccessType != kAccessSFTP) return channel;
  try {
    m_StartURI = channel->getWorkingFolder();
    // RemoteRootURI appends relative folders directly, so "/home/joe" is stored as "/home/joe/".
    if (!m_StartURI.IsEmpty() && !m_StartURI.IsDirectory()) m_StartURI.SetPath(m_StartURI.GetPath() + "/");
  } catch (const VerIRException&) {
    CloseQuietly(channel);
    throw;
  }
  return channel;
}

NetChannel* CRemoteAccess::ConnectChannel(int attempt) {
  m_CaseSensitive = true;
  // Stands outside the try block, so a failed connection or login is not repeated in the other
  // passive mode.
  NetChannel* channel = OpenChannel();
  if (!channel) return nullptr;
  const bool ftp = std::string(ChannelKindName()) == "NetIOFTP";
  try {
    if (m_ProbeSettings && ftp) {
      // Passive mode flips between attempts, so the values 5, 5, 90 and 90 give each mode a short
      // try and a long one. They are set once the connection is up, in time for the listing.
      const CString timeOut(attempt < 2 ? u"5" : u"90");
      SetChannelOption(channel, u"CnTOut", timeOut);
      SetChannelOption(channel, u"OpTOut", timeOut);
    }
    std::vector<QVVerIR::NetDirEntry> entries;
    RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel->listFolder(URI("."), entries, 1, callback); });
    std::set<std::string> names;
    for (const QVVerIR::NetDirEntry& entry : entries) names.insert(entry.name);
    for (const QVVerIR::NetDirEntry& entry : entries) {
      const std::string upper = Upper(entry.name);
      // Looks for a name that changes in upper case and whose twin is not listed. With "README"
      // and "index.html", the first is skipped and the server is asked for "INDEX.HTML"; if it
      // exists, names are not case-sensitive. One answer settles it, and without a candidate the
      // flag stays true.
      if (upper == entry.name || names.count(upper)) continue;
      bool found = false;
      URI twin;
      twin.SetPath(URI::Escape(upper));
      RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel->exists(twin, found, callback); });
      if (found) m_CaseSensitive = false;
      break;
    }
  } catch (const VerIRException& failure) {
    if (!ftp) {
      CloseQuietly(channel);
      throw;
    }
    if (attempt < kLastDataChannelAttempt) {
      // The next call makes a new channel that takes IsPASV from this member. Starting from false,
      // the attempts run false, true, false, true, and the mode that works stays in the settings.
      m_PassiveFTP = !m_PassiveFTP;
      SetOption(channel, "IsPASV", m_PassiveFTP ? "true" : "false");
      CloseQuietly(channel);
      return ConnectChannel(attempt + 1);
    }
    CloseQuietly(channel);
    // Later attempts run inside the handlers of earlier ones, so this exception passes out through
    // them without being caught again.
    throw VerIRException(failure.code(), failure.message(), "DATA_CHANNEL_FAILED");
  }
  return channel;
}

NetChannel* CRemoteAccess::GetChannel(bool reconnect) {
  if (reconnect && m_pChannel) Disconnect();
  // A channel left by GetIdleChannel is returned as it is, with no connect here. If ConnectChannel
  // raises, m_pChannel stays null and the next call starts afresh.
  if (!m_pChannel) {
    m_pChannel.reset(ConnectChannel(0));
    if (m_pChannel) m_ChannelConnectedAt = std::chrono::steady_clock::now();
  }
  return m_pChannel.get();
}

bool CRemoteAccess::HasChannelConnectedWithin(std::chrono::steady_clock::duration age) const {
  // A default time point marks a channel that GetChannel did not connect, such as one from
  // GetIdleChannel.
  return m_pChannel && m_ChannelConnectedAt != std::chrono::steady_clock::time_point{} &&
         std::chrono::steady_clock::now() - m_ChannelConnectedAt < age;
}

NetChannel* CRemoteAccess::GetIdleChannel() {
  if (m_pChannel) return m_pChannel.get();
  std::string kind;
  CString connectionURL, rootURL;
  NetOptions options;
  GetChannelParameters(kind, connectionURL, rootURL, &options);
  if (kind.empty()) return nullptr;
  // A local owner holds the channel until its options are accepted, so a refusal destroys it and
  // leaves m_pChannel null.
  ChannelPtr channel(QVVerIR::NetChannelFactory::createNetChannel(kind));
  if (!channel) return nullptr;
  channel->setOptions(options);
  m_pChannel = std::move(channel);
  return m_pChannel.get();
}

void CRemoteAccess::Disconnect() {
  if (m_pChannel) {
    try {
      TimedNetCallback closing(kClosingSeconds);
      m_pChannel->disconnect(&closing);
      // The library was handed a pointer to closing, so the wait comes before that object and the
      // channel go away.
      closing.Wait();
    } catch (const VerIRException&) {
      // Closed either way.
    }
    m_pChannel.reset();
  }
  // These values belong to one connection and are reset even when no channel was open.
  m_ChannelConnectedAt = {};
  m_StartURI = URI();
  m_CaseSensitive = true;
}

NetChannel* CRemoteAccess::GetLocalChannel(const CString& localRoot) {
  // A kept channel wins over localRoot: a call with another folder still gets the old channel
  // until CloseLocalChannel.
  if (m_pLocalChannel) return m_pLocalChannel.get();
  if (localRoot.IsEmpty()) {
    m_pLocalChannel.reset(CreateLocalFolderChannel());
    return m_pLocalChannel.get();
  }
  std::string native;
  // A failed lookup keeps nothing, so a later call tries again.
  if (pl::ToNative(localRoot.View(), pl::PathLookup::kExisting, native) != 0) return nullptr;
  if (native.back() != '/') native += '/';
  m_pLocalChannel.reset(ConnectFolderChannel(native));
  return m_pLocalChannel.get();
}

// Leaves m_StartURI and m_CaseSensitive alone, since they describe the server.
void CRemoteAccess::CloseLocalChannel() {
  if (!m_pLocalChannel) return;
  try {
    TimedNetCallback closing(kClosingSeconds);
    m_pLocalChannel->disconnect(&closing);
    closing.Wait();
  } catch (const VerIRException&) {
    // Closed either way.
  }
  m_pLocalChannel.reset();
}
