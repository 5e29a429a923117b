#include "dom_read.h"

#include "json_parse.h"
#include "json_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace ketrion_generated::dom {

namespace {

thread_local bool tlsParserBusy = false;
thread_local int tlsParserHeld = 0;

// A parser holds about 14 bytes per byte of the largest text it read (tape,
// indexes, strings): a thread keeps that for texts up to this size, and
// lets go of what a larger one (a timeline page) made it take.
constexpr size_t kKeptCapacity = 64 * 1024;

struct ThreadParser {
  simdjson::dom::parser parser;
  bool ready = false;
  // The text with the padding the parser wants after it.
  std::unique_ptr<char[]> buffer;
  size_t capacity = 0;
};

ThreadParser& threadState() {
  static thread_local ThreadParser state;
  return state;
}

simdjson::dom::parser* threadParser() {
  ThreadParser& state = threadState();
  if (!state.ready) {
    // A failed allocation shows up again, as an error, on the first parse.
    [[maybe_unused]] auto err = state.parser.allocate(simdjson::SIMDJSON_PADDING, kMaxJsonDepth);
    state.ready = true;
  }
  return &state.parser;
}

void resetThreadParser() {
  ThreadParser& state = threadState();
  state.parser = simdjson::dom::parser();
  state.ready = false;
  state.buffer.reset();
  state.capacity = 0;
}

void shrinkThreadParser() {
  if (tlsParserHeld > 0) return;
  const ThreadParser& state = threadState();
  if (state.parser.capacity() <= kKeptCapacity && state.capacity <= kKeptCapacity) return;
  resetThreadParser();
}

bool cleanable(simdjson::error_code code) {
  return code == simdjson::UTF8_ERROR || code == simdjson::STRING_ERROR ||
         code == simdjson::NUMBER_ERROR;
}

}  // namespace

void releaseThreadParser() noexcept {
  if (!tlsParserBusy) resetThreadParser();  // else a document still reads from it
}

void holdThreadParser() noexcept { ++tlsParserHeld; }

void endHoldThreadParser() noexcept {
  if (--tlsParserHeld == 0 && !tlsParserBusy) shrinkThreadParser();
}

bool threadParserHeld() noexcept { return tlsParserHeld > 0; }

Document::Document(std::string_view text) {
  borrowed_ = !tlsParserBusy;
  if (borrowed_) {
    parser_ = threadParser();
    tlsParserBusy = true;
  } else {
    parser_ = new simdjson::dom::parser();
    [[maybe_unused]] auto err = parser_->allocate(simdjson::SIMDJSON_PADDING, kMaxJsonDepth);
  }
  auto result = parsePadded(text);
  if (result.error() && cleanable(result.error())) {
    cleaned_ = cleanJsonText(text);
    if (cleaned_ != text) result = parsePadded(cleaned_);
  }
  if (result.error()) {
    std::string message = std::string("not valid JSON: ") + simdjson::error_message(result.error());
    release();
    throw FormatError(message);
  }
  root_ = result.value_unsafe();
}

simdjson::simdjson_result<Element> Document::parsePadded(std::string_view text) {
  if (!borrowed_) return parser_->parse(text.data(), text.size(), true);
  // The parser wants padding after the text; one buffer per thread saves a
  // large allocation and free on every answer.
  ThreadParser& state = threadState();
  size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
  if (needed > state.capacity) {
    state.capacity = std::max(needed, std::min(state.capacity * 2, kKeptCapacity));
    state.buffer = std::make_unique_for_overwrite<char[]>(state.capacity);
  }
  std::memcpy(state.buffer.get(), text.data(), text.size());
  std::memset(state.buffer.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
  return parser_->parse(state.buffer.get(), text.size(), false);
}

Document::~Document() { release(); }

void Document::release() {
  if (!parser_) return;
  if (borrowed_) {
    tlsParserBusy = false;
    shrinkThreadParser();
  } else
    delete parser_;
  parser_ = nullptr;
}

std::string_view kindName(Element e) {
  switch (e.type()) {
    case simdjson::dom::element_type::ARRAY:
      return "array";
    case simdjson::dom::element_type::OBJECT:
      return "object";
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64:
      return "integer";
    case simdjson::dom::element_type::DOUBLE:
      return "number with a fraction or exponent";
    case simdjson::dom::element_type::STRING:
      return "string";
    case simdjson::dom::element_type::BOOL:
      return "boolean";
    case simdjson::dom::element_type::NULL_VALUE:
      return "null";
  }
  return "value";
}

void mismatch(std::string_view expected, Element e) {
  throw TypeMismatchError(expected, kindName(e));
}

Object expectObject(Element e) {
  Object obj;
  if (e.get_object().get(obj)) mismatch("object", e);
  return obj;
}

JsonValue toJsonValue(Element e) {
  switch (e.type()) {
    case simdjson::dom::element_type::ARRAY: {
      JsonValue::Array items;
      auto arr = e.get_array().value_unsafe();
      items.reserve(arr.size());
      for (Element item : arr) items.push_back(toJsonValue(item));
      return JsonValue::array(std::move(items));
    }
    case simdjson::dom::element_type::OBJECT: {
      JsonValue::Object members;
      auto obj = e.get_object().value_unsafe();
      members.reserve(obj.size());
      for (auto field : obj) members.emplace_back(std::string(field.key), toJsonValue(field.value));
      return JsonValue::object(std::move(members));
    }
    case simdjson::dom::element_type::INT64:
      return JsonValue(e.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64:
      return JsonValue(e.get_uint64().value_unsafe());
    case simdjson::dom::element_type::DOUBLE:
      return JsonValue(e.get_double().value_unsafe());
    case simdjson::dom::element_type::STRING:
      return JsonValue(std::string(e.get_string().value_unsafe()));
    case simdjson::dom::element_type::BOOL:
      return JsonValue(e.get_bool().value_unsafe());
    case simdjson::dom::element_type::NULL_VALUE:
      return JsonValue();
  }
  return JsonValue();
}

void notString(Element e) {
  throw DeserializationError("String", TypeMismatchError("string", kindName(e)).what());
}

void notInteger(Element e) {
  throw DeserializationError("int", TypeMismatchError("integer", kindName(e)).what());
}

void notBoolean(Element e) {
  throw DeserializationError("bool", TypeMismatchError("boolean", kindName(e)).what());
}

namespace {

// A thread keeps the room of its largest deferred value up to this size.
constexpr size_t kScratchKept = 64 * 1024;

// The compact text of a parsed value, written straight into one buffer that
// the thread keeps.
class TextOut {
 public:
  std::string_view text() const { return {buf_.get(), size_}; }
  void clear() {
    size_ = 0;
    if (cap_ > kScratchKept) {
      buf_.reset();
      cap_ = 0;
    }
  }

  void write(Element e) {
    switch (e.type()) {
      case simdjson::dom::element_type::ARRAY: {
        auto arr = e.get_array().value_unsafe();
        put('[');
        for (Element item : arr) {
          write(item);
          put(',');
        }
        close(']');
        break;
      }
      case simdjson::dom::element_type::OBJECT: {
        auto obj = e.get_object().value_unsafe();
        put('{');
        for (auto field : obj) {
          string(field.key);
          put(':');
          write(field.value);
          put(',');
        }
        close('}');
        break;
      }
      case simdjson::dom::element_type::INT64:
        number(e.get_int64().value_unsafe());
        break;
      case simdjson::dom::element_type::UINT64:
        number(e.get_uint64().value_unsafe());
        break;
      case simdjson::dom::element_type::DOUBLE: {
        char* at = room(kJsonDoubleRoom);
        endAt(writeJsonDouble(at, e.get_double().value_unsafe()));
        break;
      }
      case simdjson::dom::element_type::STRING:
        string(e.get_string().value_unsafe());
        break;
      case simdjson::dom::element_type::BOOL:
        literal(e.get_bool().value_unsafe() ? std::string_view("true") : std::string_view("false"));
        break;
      case simdjson::dom::element_type::NULL_VALUE:
        literal("null");
        break;
    }
  }

 private:
  // Where the next n bytes go. It may move the buffer: take it before
  // anything else points into the buffer.
  char* room(size_t n) {
    if (cap_ - size_ < n) {
      size_t cap = std::max(cap_ * 2, size_ + n + 256);
      auto bigger = std::make_unique_for_overwrite<char[]>(cap);
      if (size_) std::memcpy(bigger.get(), buf_.get(), size_);
      buf_ = std::move(bigger);
      cap_ = cap;
    }
    return buf_.get() + size_;
  }
  void put(char c) {
    *room(1) = c;
    ++size_;
  }
  // Ends an array or object in place of the comma after its last item.
  void close(char c) {
    if (buf_[size_ - 1] == ',') --size_;
    put(c);
  }
  void literal(std::string_view s) {
    std::memcpy(room(s.size()), s.data(), s.size());
    size_ += s.size();
  }
  void string(std::string_view s) {
    char* at = room(jsonStringRoom(s.size()));
    endAt(writeJsonString(at, s));
  }
  template <class N>
  void number(N n) {
    char* at = room(24);
    endAt(std::to_chars(at, at + 24, n).ptr);
  }
  void endAt(const char* end) { size_ = static_cast<size_t>(end - buf_.get()); }

  std::unique_ptr<char[]> buf_;
  size_t size_ = 0;
  size_t cap_ = 0;
};

}  // namespace

// Arrays and objects that hold something are kept as their compact text,
// parsed when first used; the rest are built at once.
JsonValue readValue(Element e, Tag<JsonValue>) {
  JsonValue::Kind kind;
  switch (e.type()) {
    case simdjson::dom::element_type::ARRAY: {
      auto arr = e.get_array().value_unsafe();
      if (arr.begin() == arr.end()) return JsonValue::array({});
      kind = JsonValue::Kind::Array;
      break;
    }
    case simdjson::dom::element_type::OBJECT: {
      auto obj = e.get_object().value_unsafe();
      if (obj.begin() == obj.end()) return JsonValue::object({});
      kind = JsonValue::Kind::Object;
      break;
    }
    default:
      return toJsonValue(e);
  }
  static thread_local TextOut scratch;
  scratch.clear();
  scratch.write(e);
  auto value = JsonValue::deferred(kind, scratch.text());
  scratch.clear();
  return value;
}

}  // namespace ketrion_generated::dom

namespace ketrion_generated {

JsonValue parseJson(std::string_view text) {
  dom::Document doc(text);
  return dom::toJsonValue(doc.root());
}

}  // namespace ketrion_generated
