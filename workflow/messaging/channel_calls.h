// The channel calls of the message store, each run to its end through the
// site manager's callback (RunChannelOperation), which raises a failure as
// the networking library's VerIRException. Addresses are escaped address
// texts; relative message paths join them through JoinAddress.
#pragma once

#include <string>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/net_channel.h"

// The address of a relative path (decoded, "/" separated) below root.
CString JoinAddress(const CString& root, const CString& relative);

bool ChannelExists(QVVerIR::NetChannel& channel, const CString& address);
void ChannelMakeFolder(QVVerIR::NetChannel& channel, const CString& address);
void ChannelPut(QVVerIR::NetChannel& channel, const std::string& bytes, const CString& address);
// Appends to out what arrived, also when the call fails.
void ChannelGet(QVVerIR::NetChannel& channel, const CString& address, std::string& out);
void ChannelRename(QVVerIR::NetChannel& channel, const CString& from, const CString& to);
void ChannelDelete(QVVerIR::NetChannel& channel, const CString& address);
void ChannelRemoveFolder(QVVerIR::NetChannel& channel, const CString& address);
void ChannelSetPermissions(QVVerIR::NetChannel& channel, const CString& address, int mode);
std::vector<QVVerIR::NetDirEntry> ChannelList(QVVerIR::NetChannel& channel, const CString& folder);

// Whether a listing entry is a folder or a link to one.
bool IsFolderEntry(const QVVerIR::NetDirEntry& entry);
