// A loopback web server's answers from a folder on disk, "/" being its
// index.htm: a site's web server over what the tests' FTP server holds.
#pragma once

#include <string>

#include "platform/net/loopback_http_server.h"
#include "testing/program_process.h"

inline pl::LoopbackHttpServer::Handler ServeFolderAsHtml(std::string folder) {
  return [folder = std::move(folder)](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = program_process::ReadFile(folder + (request.target == "/" ? "/index.htm" : request.target));
    return response;
  };
}
