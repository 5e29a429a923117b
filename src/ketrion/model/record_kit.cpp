/*
 * Makes JSON writing throw for records that don't override it.
 */
#include "ketrion/model/record_kit.h"

namespace ketrion {

void ResultRecord::writeJson(kg::JsonWriter&) const {
  throw kg::SerializationError(std::string(wireName()) + " has no JSON form");
}

}  // namespace ketrion
