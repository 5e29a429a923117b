#include "ketrion/model/http.h"

#include <stdexcept>
#include <strings.h>

#include "ketrion_generated/runtime/text_writer.h"

namespace ketrion {

namespace {
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace

HttpHeaders::HttpHeaders(std::vector<std::pair<std::string, std::string>> pairs) {
  for (auto& [n, v] : pairs) add(n, v);
}

void HttpHeaders::add(std::string_view name, std::string_view value) {
  for (auto& h : headers_) {
    if (sameName(h.name, name)) {
      h.values.emplace_back(value);
      return;
    }
  }
  headers_.push_back({std::string(name), {std::string(value)}});
}

const std::vector<std::string>* HttpHeaders::values(std::string_view name) const {
  for (auto& h : headers_)
    if (sameName(h.name, name)) return &h.values;
  return nullptr;
}

const std::string* HttpHeaders::value(std::string_view name) const {
  auto* vs = values(name);
  if (!vs || vs->empty()) return nullptr;
  if (vs->size() > 1) {
    throw std::runtime_error("\"" + std::string(name) +
                             "\" header has more than one value, please use Headers[name]");
  }
  return &vs->front();
}

void HttpHeaders::writeText(ketrion_generated::TextWriter& out) const {
  out.append("{");
  for (size_t i = 0; i < headers_.size(); ++i) {
    if (i) out.append(", ");
    out.append(headers_[i].name);
    out.append(": [");
    for (size_t j = 0; j < headers_[i].values.size(); ++j) {
      if (j) out.append(", ");
      out.append(headers_[i].values[j]);
    }
    out.append("]");
  }
  out.append("}");
}

void ApiResponse::writeText(ketrion_generated::TextWriter& out) const {
  out.append(method);
  out.append(" ");
  out.append(uri);
  out.append(" ");
  out.append(std::to_string(statusCode));
}

}  // namespace ketrion
