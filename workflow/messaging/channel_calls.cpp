/*
 * Wraps channel operations that report through a callback into plain calls that return or throw.
 * Each wrapper turns its address or addresses into URIs and gives RunChannelOperation a lambda
 * that starts the operation with the callback it receives. The lambdas capture URI, stream and
 * result by reference, so the operation must have ended before the wrapper returns and its locals
 * go.
 */
#include "workflow/messaging/channel_calls.h"

#include <sstream>

#include "SiteFTP/definitions/channel_broker.h"
#include "platform/base/strings/utf.h"

namespace {

QVVerIR::URI Address(const CString& text) { return QVVerIR::URI(pl::ToUtf8(text)); }

}  // namespace

CString JoinAddress(const CString& root, const CString& relative) {
  // Only the relative part is escaped, so it must not be escaped already. No slash is put between
  // the two: a root that lacks its last slash would run straight into the relative name.
  return root + CString(pl::FromUtf8(QVVerIR::URI::Escape(pl::ToUtf8(relative), "/")));
}

bool ChannelExists(QVVerIR::NetChannel& channel, const CString& address) {
  bool found = false;
  const QVVerIR::URI uri = Address(address);
  RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel.exists(uri, found, callback); });
  return found;
}

void ChannelMakeFolder(QVVerIR::NetChannel& channel, const CString& address) {
  const QVVerIR::URI uri = Address(address);
  RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel.makeFolder(uri, callback); });
}

void ChannelPut(QVVerIR::NetChannel& channel, const std::string& bytes, const CString& address) {
  std::istringstream in(bytes);
  const QVVerIR::URI uri = Address(address);
  RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel.putFile(in, uri, 0, callback); });
}

void ChannelGet(QVVerIR::NetChannel& channel, const CString& address, std::string& out) {
  std::ostringstream bytes;
  const QVVerIR::URI uri = Address(address);
  try {
    RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel.getFile(uri, bytes, callback); });
  } catch (...) {
    // Bytes that came before the failure are kept for the caller, after whatever out held already.
    // The bare throw passes on the same exception, so a filled out alone does not mean success.
    out += bytes.str();
    throw;
  }
  out += bytes.str();
}

void ChannelRename(QVVerIR::NetChannel& channel, const CString& from, const CString& to) {
  const QVVerIR::URI source = Address(from);
  const QVVerIR::URI target = Address(to);
  RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel.rename(source, target, callback); });
}

void ChannelDelete(QVVerIR::NetChannel& channel, const CString& address) {
  const QVVerIR::URI uri = Address(address);
  RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel.deleteFile(uri, callback); });
}

void ChannelRemoveFolder(QVVerIR::NetChannel& channel, const CString& address) {
  const QVVerIR::URI uri = Address(address);
  RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel.removeFolder(uri, callback); });
}

void ChannelSetPermissions(QVVerIR::NetChannel& channel, const CString& address, int mode) {
  const QVVerIR::URI uri = Address(address);
  RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel.setPermissions(uri, mode, callback); });
}

std::vector<QVVerIR::NetDirEntry> ChannelList(QVVerIR::NetChannel& channel, const CString& folder) {
  // A failed listing throws and takes these entries with it, so a caller never gets part of a
  // folder as if it were the whole.
  std::vector<QVVerIR::NetDirEntry> entries;
  const QVVerIR::URI uri = Address(folder);
  RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel.listFolder(uri, entries, 0, callback); });
  return entries;
}

bool IsFolderEntry(const QVVerIR::NetDirEntry& entry) {
  return entry.kind == QVVerIR::kNetItemFolder ||
         (entry.kind == QVVerIR::kNetItemLink && entry.linkTargetKind == QVVerIR::kNetItemFolder);
}
