#pragma once

#include <string>
#include <string_view>

namespace ketrion_generated {

// The records' text form. The depth travels with the writer, so nested
// records indent one step further than their holder.
class TextWriter {
 public:
  void append(std::string_view s) { out_.append(s); }
  void indent() { out_.append(static_cast<size_t>(depth_), ' '); }
  void deeper() { depth_ += 2; }
  void shallower() { depth_ -= 2; }
  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
  int depth_ = 0;
};

}  // namespace ketrion_generated
