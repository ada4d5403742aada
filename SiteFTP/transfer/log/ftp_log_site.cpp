/*
 * Holds the one menus pointer the log asks for; never deletes it.
 */
#include "SiteFTP/transfer/log/ftp_log_site.h"

namespace {
FtpLogMenus* installedMenus = nullptr;
}

FtpLogMenus* GetFtpLogMenus() { return installedMenus; }

void SetFtpLogMenus(FtpLogMenus* menus) { installedMenus = menus; }
