#pragma once

#include "ketrion_generated/runtime/collections.h"
#include "ketrion_generated/runtime/json_value.h"

#include <string_view>

namespace ketrion {

// Operation name to its entry: "queryId" and, for the read operations,
// "variables" and "features".
using OperationTable = ketrion_generated::Map<ketrion_generated::JsonValue>;

// Decodes the operation-table text. Fails on text that is not a JSON
// object, and on a query id that is not made of [A-Za-z0-9_-] only: query
// ids go into request paths unescaped.
OperationTable getPlaceholder(std::string_view text);

// The text of the built-in operation table ("assets/config/placeholder.json").
std::string operationTableAsset();

}  // namespace ketrion
