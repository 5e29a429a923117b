#include "record.h"

#include "hash.h"
#include "json_writer.h"
#include "one_of.h"
#include "text_writer.h"
#include "values.h"

#include <algorithm>
#include <stdexcept>

namespace ketrion_generated {

std::string Record::toString() const {
  TextWriter w;
  writeText(w);
  return w.take();
}

std::string Record::toJson() const {
  JsonWriter w;
  writeJson(w);
  return w.take();
}

OneOf::OneOf(std::span<const std::string_view> alternatives, int position,
             std::shared_ptr<const Record> value)
    : alternatives_(alternatives), position_(position), value_(std::move(value)) {
  if (!value_ || position_ < 0 || static_cast<size_t>(position_) >= alternatives_.size() ||
      alternatives_[static_cast<size_t>(position_)] != value_->wireName()) {
    throw std::invalid_argument("a one-of value must hold a record of its chosen alternative");
  }
}

bool OneOf::operator==(const OneOf& o) const {
  return std::equal(alternatives_.begin(), alternatives_.end(), o.alternatives_.begin(),
                    o.alternatives_.end()) &&
         position_ == o.position_ && (value_ == o.value_ || value_->equals(*o.value_));
}

uint32_t OneOf::hashCode() const {
  return hash::finish(hash::combine(hash::combine(0, value_->hashCode()), hash::ofInt(position_)));
}

void OneOf::writeText(TextWriter& out) const { value_->writeText(out); }
void OneOf::writeJson(JsonWriter& out) const { value_->writeJson(out); }

void values::text(TextWriter& out, int64_t v) { out.append(std::to_string(v)); }

}  // namespace ketrion_generated
