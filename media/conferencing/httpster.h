// The conferencing server's transport: one GET at a time over a libcurl
// handle kept for the item list's life, with the headers of the next
// request, a connect limit, a total limit and a stall limit. Certificates
// are verified; a server whose certificate the system does not trust is
// reached only with the public key the user accepted for it.
#pragma once

#include <curl/curl.h>

#include <string>

#include "media/conferencing/ambrel_result.h"
#include "platform/net/verir/uri.h"

class HTTPster {
 public:
  static constexpr long kConnectSeconds = 15;
  static constexpr long kTotalSeconds = 120;
  static constexpr double kStallSeconds = 15;
  // No listing comes near this; a server that sends more is cut off.
  static constexpr size_t kMaxBodyBytes = size_t{64} << 20;

  HTTPster();
  virtual ~HTTPster();
  HTTPster(const HTTPster&) = delete;
  HTTPster& operator=(const HTTPster&) = delete;

  void AddHeader(const std::string& name, const std::string& value);
  // False after a failed transfer (response.errorKind says how); any HTTP
  // status is a success.
  bool Perform(const QVVerIR::URI& uri, AmbrelHTTPResponse& response);

  // The "sha256//" pin of the public key the server at uri shows, taken
  // without sending a request; empty when none could be read.
  std::string FetchKeyPin(const QVVerIR::URI& uri);
  // The server at uri is reached from now on with this key only, whatever
  // the system thinks of its certificate (for the whole process).
  static void AcceptKeyPin(const QVVerIR::URI& uri, const std::string& pin);

  static size_t OnBodyData(char* data, size_t size, size_t count, void* response);
  static size_t OnHeaderLine(char* line, size_t size, size_t count, void* response);
  static int OnProgress(void* self, curl_off_t totalDown, curl_off_t nowDown, curl_off_t totalUp, curl_off_t nowUp);

 private:
  curl_slist* headers_ = nullptr;
  CURL* easy_ = nullptr;
  double lastProgressTime_ = 0;
  double lastDownloaded_ = 0;
};
