#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace ketrion_generated {

// Base of every failure of records: build checks, reads and codecs. Callers
// tell failure from success by the exception alone; the texts are for logs.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A required scalar, enum or raw JSON field had no value at build.
class NullFieldError : public RecordError {
 public:
  NullFieldError(std::string_view record, std::string_view field);
};

// Building a nested record, list or map failed.
class NestedFieldError : public RecordError {
 public:
  NestedFieldError(std::string_view record, std::string_view field, std::string_view inner);
};

// Every failed read, wrapped once per level with the expected type.
class DeserializationError : public RecordError {
 public:
  DeserializationError(std::string_view type, std::string_view inner);
};

// An enum read of a string that is neither a wire value nor a value name.
class InvalidArgumentError : public RecordError {
 public:
  explicit InvalidArgumentError(std::string_view message);
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// A union's discriminator named none of its alternatives.
class NoMatchError : public RecordError {
 public:
  explicit NoMatchError(std::string_view discriminatorValue);
};

// The service adds kinds, values and keys without notice: one entry, item,
// instruction or tweet that does not read is left out, and the rest of the
// answer reads. The handler hears each kind left out once per run, with the
// place it first cost: the records know nothing of logging. Safe from any
// thread.
using SkippedHandler = void (*)(std::string_view where, std::string_view kind);
void setSkippedHandler(SkippedHandler handler);
// `kind` is a short text naming what was not known (see skippedKind).
void noteSkipped(std::string_view where, std::string_view kind);
// The short kind of a failed read: the innermost failure, with the type that
// reported it ("TweetUnion: unknown kind \"TweetUnavailable\"").
std::string skippedKind(std::string_view errorText);
std::string unknownValueOf(std::string_view enumName, std::string_view value);

// A JSON value of the wrong kind for the expected type.
class TypeMismatchError : public RecordError {
 public:
  TypeMismatchError(std::string_view expected, std::string_view found);
};

// Text that is not JSON at all, or a date text that does not parse.
class FormatError : public RecordError {
 public:
  using RecordError::RecordError;
};

// Writing a value the codec refuses (a date-time that is not in UTC).
class SerializationError : public RecordError {
 public:
  using RecordError::RecordError;
};

}  // namespace ketrion_generated
