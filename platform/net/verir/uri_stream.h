// Byte streams over a "file" address. Opening any other kind of address
// fails the stream (remote items go through a channel).
#pragma once

#include <fstream>

#include "platform/net/verir/uri.h"

namespace QVVerIR {

template <class Char, class Traits = std::char_traits<Char>>
class basic_uri_ifstream : public std::basic_ifstream<Char, Traits> {
 public:
  basic_uri_ifstream() = default;
  explicit basic_uri_ifstream(const URI& uri, std::ios_base::openmode mode = std::ios_base::binary) { open(uri, mode); }
  void open(const URI& uri, std::ios_base::openmode mode = std::ios_base::binary) {
    const std::string path = uri.ToLocalPath();
    if (path.empty()) {
      this->setstate(std::ios_base::failbit);
      return;
    }
    std::basic_ifstream<Char, Traits>::open(path, mode | std::ios_base::in);
  }
};

template <class Char, class Traits = std::char_traits<Char>>
class basic_uri_ofstream : public std::basic_ofstream<Char, Traits> {
 public:
  basic_uri_ofstream() = default;
  explicit basic_uri_ofstream(const URI& uri, std::ios_base::openmode mode = std::ios_base::binary) { open(uri, mode); }
  void open(const URI& uri, std::ios_base::openmode mode = std::ios_base::binary) {
    const std::string path = uri.ToLocalPath();
    if (path.empty()) {
      this->setstate(std::ios_base::failbit);
      return;
    }
    std::basic_ofstream<Char, Traits>::open(path, mode | std::ios_base::out);
  }
};

using uri_ifstream = basic_uri_ifstream<char>;
using uri_ofstream = basic_uri_ofstream<char>;

}  // namespace QVVerIR
