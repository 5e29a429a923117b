/*
 * Turns JSON text into a lookup from operation name to entry, and reads the built-in text from a
 * Qt resource. One bad query id rejects the whole table by exception, so a caller never gets a
 * partly filled one.
 */
#include "ketrion/util/operation_table.h"

#include "ketrion_generated/runtime/dom_read.h"
#include "ketrion_generated/runtime/json_parse.h"

#include <QFile>

#include <stdexcept>
#include <string>

namespace ketrion {

namespace {
bool validQueryId(std::string_view id) {
  // Needed on its own: the loop below would let an empty id pass.
  if (id.empty()) return false;
  for (char c : id) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}
}  // namespace

OperationTable getPlaceholder(std::string_view text) {
  auto json = ketrion_generated::parseJson(text);
  // Read once, at start: the parser it grew would otherwise stay with the
  // thread for the rest of the run.
  ketrion_generated::dom::releaseThreadParser();
  if (json.kind() != ketrion_generated::JsonValue::Kind::Object)
    throw std::invalid_argument("the operation table must be a JSON object");
  std::vector<OperationTable::Entry> entries;
  for (auto& [name, entry] : json.members()) {
    // Only a queryId that is a string is tested. An entry that is no object, or lacks such an id,
    // is stored as it is, so readers must still check its kind.
    if (entry.kind() == ketrion_generated::JsonValue::Kind::Object) {
      auto* id = entry.find("queryId");
      if (id && id->kind() == ketrion_generated::JsonValue::Kind::String &&
          !validQueryId(id->asString()))
        throw std::invalid_argument("operation \"" + name + "\" has an invalid query id");
    }
    entries.emplace_back(name, entry);
  }
  return OperationTable(std::move(entries));
}

std::string operationTableAsset() {
  QFile file(QStringLiteral(":/assets/config/placeholder.json"));
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("the operation table asset is missing");
  return file.readAll().toStdString();
}

}  // namespace ketrion
