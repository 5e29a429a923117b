/*
 * Fills, queries and prints the header collection, and assembles an answer from the raw response
 * and its decoded record. Lookups turn the name into a QByteArray, leave the matching to the
 * platform's Headers and turn the results back into std::string.
 */
#include "ketrion/model/http.h"

#include "ketrion_generated/runtime/text_writer.h"

#include <stdexcept>

namespace ketrion {

namespace {
QByteArray bytes(std::string_view s) {
  // The length is passed along because a string_view need not end in a null byte.
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

HttpHeaders::HttpHeaders(const std::vector<std::pair<std::string, std::string>>& pairs) {
  for (auto& [n, v] : pairs) headers_.add(bytes(n), bytes(v));
}

std::vector<std::string> HttpHeaders::values(std::string_view name) const {
  std::vector<std::string> out;
  for (const QByteArray& v : headers_.values(bytes(name))) out.push_back(v.toStdString());
  return out;
}

std::optional<std::string> HttpHeaders::value(std::string_view name) const {
  auto vs = values(name);
  if (vs.empty()) return std::nullopt;
  if (vs.size() > 1) {
    throw std::runtime_error("\"" + std::string(name) +
                             "\" header has more than one value, please use Headers[name]");
  }
  return vs.front();
}

void HttpHeaders::writeText(ketrion_generated::TextWriter& out) const {
  // Names in order, each with its values; the answer headers read here hold
  // no credential (Set-Cookie lines are left out all the same).
  out.append("{");
  bool first = true;
  for (const auto& [name, value] : headers_.entries()) {
    if (platform::http::Headers::sameName(name, "set-cookie")) continue;
    if (!first) out.append(", ");
    // Cleared only once a name gets past the skip, so a leading Set-Cookie leaves no stray comma:
    // Set-Cookie followed by A with value 1 prints {A: 1}.
    first = false;
    out.append(name.toStdString());
    out.append(": ");
    out.append(value.toStdString());
  }
  out.append("}");
}

std::shared_ptr<const ApiResponse> ApiResponse::of(
    platform::http::Response raw, std::shared_ptr<const ketrion_generated::Record> data) {
  auto r = std::make_shared<ApiResponse>();
  // Copies the headers before raw is moved from; in the other order this would read a moved-from
  // object.
  r->headers = std::make_shared<const HttpHeaders>(raw.headers);
  r->raw = std::move(raw);
  r->data = std::move(data);
  return r;
}

void ApiResponse::writeText(ketrion_generated::TextWriter& out) const {
  out.append(raw.request.method.toStdString());
  out.append(" ");
  // User name, password and query are cut from the printed address; a fragment would stay.
  out.append(raw.request.url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toStdString());
  out.append(" ");
  out.append(std::to_string(raw.statusCode));
}

}  // namespace ketrion
