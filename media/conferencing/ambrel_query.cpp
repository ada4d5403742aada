/*
 * Writes and reads URI queries as name=value pairs joined by '&'. Names and values are escaped one
 * by one before joining, so a '&' or '=' inside a value cannot split a pair: p&w= becomes
 * p%26w%3D. Reading splits first and unescapes afterwards for the same reason.
 */
#include "media/conferencing/ambrel_query.h"

#include <string_view>

namespace {

std::string EscapeAmbrelQueryPart(const std::string& text) { return QVVerIR::URI::Escape(text, ""); }

}  // namespace

void SetQueryByMap(QVVerIR::URI& uri, const AmbrelParameters& parameters) {
  std::string query;
  for (const auto& [name, value] : parameters) {
    if (!query.empty()) query += '&';
    query += EscapeAmbrelQueryPart(name) + "=" + EscapeAmbrelQueryPart(value);
  }
  uri.SetQuery(query);
}

std::string GetQueryValue(const QVVerIR::URI& uri, const std::string& name) {
  std::string_view rest = uri.GetQuery();
  while (!rest.empty()) {
    const size_t end = rest.find('&');
    const std::string_view pair = rest.substr(0, end);
    const size_t equals = pair.find('=');
    // The first match wins; a name without '=' and a missing name both give an empty string.
    if (QVVerIR::URI::Unescape(pair.substr(0, equals)) == name)
      return equals == std::string_view::npos ? std::string() : QVVerIR::URI::Unescape(pair.substr(equals + 1));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return {};
}

void SetQueryValue(QVVerIR::URI& uri, const std::string& name, const std::string& value) {
  std::string query;
  bool replaced = false;
  std::string_view rest = uri.GetQuery();
  const std::string own = EscapeAmbrelQueryPart(name) + "=" + EscapeAmbrelQueryPart(value);
  while (!rest.empty()) {
    const size_t end = rest.find('&');
    const std::string_view pair = rest.substr(0, end);
    const bool same = QVVerIR::URI::Unescape(pair.substr(0, pair.find('='))) == name;
    if (!query.empty()) query += '&';
    // Every pair of that name is replaced, so a repeated name stays repeated; the others are
    // copied still escaped.
    query += same ? own : std::string(pair);
    replaced = replaced || same;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  if (!replaced) query += (query.empty() ? "" : "&") + own;
  uri.SetQuery(query);
}
