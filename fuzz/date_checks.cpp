/*
 * Checks that dates which read also write, and that the written text reads back as the same value.
 * Input the readers refuse with std::runtime_error is dropped quietly. Once a value has been read,
 * a refusal inside the round trip is turned into Broken, a logic error, which passes through those
 * same handlers. The ISO check and the service date check share one round trip for DateTime.
 */
#include "checks.h"
#include "ketrion/util/date_format.h"
#include "ketrion_generated/runtime/date.h"
#include "ketrion_generated/runtime/json_value.h"

#include <string>

namespace fuzzing {

namespace {

namespace kg = ketrion_generated;

// Cut to 120 bytes, so a long input does not flood the message.
std::string shown(std::string_view input) {
  return "\"" + std::string(input.substr(0, 120)) + "\"";
}

// Writing a read DateTime never fails, reads back the same instant and
// writes the same text again.
void dateTimeRoundTrip(const kg::DateTime& value, std::string_view input) {
  std::string written;
  try {
    written = kg::DateTimeSerializer::serialize(value).asString();
  } catch (const std::runtime_error& e) {
    throw Broken("the date-time of " + shown(input) + " does not write: " + e.what());
  }
  kg::DateTime back;
  try {
    back = kg::DateTimeSerializer::deserialize(kg::JsonValue(written));
  } catch (const std::runtime_error& e) {
    throw Broken("the date-time of " + shown(input) + " writes " + written +
                 ", which does not read: " + e.what());
  }
  // The instant is compared before the text, so a message tells a changed value from one that is
  // merely written differently.
  if (!(back == value))
    throw Broken("the date-time of " + shown(input) + " writes " + written +
                 ", which reads back different");
  if (kg::DateTimeSerializer::serialize(back).asString() != written)
    throw Broken("the date-time " + written + " writes differently the second time");
}

}  // namespace

// Tries the text as a date-time, then as a date. Being refused as both is fine, and so is reading
// only as a date.
void checkIsoDate(std::string_view input) {
  kg::JsonValue text{std::string(input)};
  bool timeRead = false;
  try {
    auto value = kg::DateTimeSerializer::deserialize(text);
    timeRead = true;
    dateTimeRoundTrip(value, input);
  } catch (const std::runtime_error&) {
  }
  // A placeholder, overwritten by the read below or left unused on return.
  kg::Date date(0, 1, 1);
  try {
    date = kg::DateSerializer::deserialize(text);
  } catch (const std::runtime_error&) {
    // Both read the one grammar; only an instant beyond DateTime fails alone.
    if (timeRead) throw Broken(shown(input) + " reads as a date-time but not as a date");
    return;
  }
  auto written = kg::DateSerializer::serialize(date).asString();
  try {
    // Broken thrown inside this block is not caught by the handler below, which sees only a
    // failure to read.
    if (!(kg::DateSerializer::deserialize(kg::JsonValue(written)) == date))
      throw Broken("the date of " + shown(input) + " writes " + written +
                   ", which reads back different");
  } catch (const std::runtime_error& e) {
    throw Broken("the date of " + shown(input) + " writes " + written +
                 ", which does not read: " + e.what());
  }
}

void checkServiceDate(std::string_view input) {
  kg::DateTime value;
  try {
    value = ketrion::dateFormatFromTwitterFormat(input);
  } catch (const std::runtime_error&) {
    return;
  }
  // The round trip is reached only by values marked as UTC.
  if (!value.isUtc) throw Broken(shown(input) + " reads as a date-time not in UTC");
  dateTimeRoundTrip(value, input);
}

}  // namespace fuzzing
