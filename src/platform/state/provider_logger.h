#pragma once
// The container's observer that traces named providers:
//   added    "name" Type            then 9 blanks and the first value's type
//   updated  "name" Type            then 9 blanks and the loaded value's text,
//                                   or the new value's type
//   disposed "name" Type
// These trace lines are at the fine level (a value's text may hold a tweet's
// text or a user's name); an asynchronous error adds a warning "async error"
// with the error.

#include "platform/state/core.h"

namespace platform {
class Logger;
}

namespace platform::state {

class ProviderLogger final : public ProviderObserver {
 public:
  explicit ProviderLogger(const Logger& logger) : logger_(logger) {}

  void didAddProvider(const ProviderBase& provider, const ObservedValue& value) override;
  void didUpdateProvider(const ProviderBase& provider, const ObservedValue& previous,
                         const ObservedValue& next) override;
  void didDisposeProvider(const ProviderBase& provider) override;

  static QString headLine(const QString& event, const ProviderBase& provider);

 private:
  const Logger& logger_;
};

}  // namespace platform::state
