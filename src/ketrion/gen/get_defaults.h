#pragma once

// The default variables and features texts of the GraphQL read operations:
// JSON objects with one space after every colon and comma. The example ids
// in them are overwritten by every caller.

#include <string>
#include <string_view>

namespace ketrion::gen {

// Empty for an operation that is not a read operation.
std::string defaultVariables(std::string_view operation);
std::string defaultFeatures(std::string_view operation);
// One of the feature texts "A" to "H".
std::string featuresText(char set);

}  // namespace ketrion::gen
