#pragma once
// The state of a list that the service hands out page by page behind a
// cursor, and the paging every such list shares: the first page, further
// pages at most once a second, and late pages dropped after dispose or
// after a newer first load.

#include "platform/async/lifetime.h"
#include "platform/logging/logger.h"
#include "platform/state/core.h"
#include "platform/state/state_notifier.h"
#include "plovix/components/timeline/provider/request_lock.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace plovix {

// Where a paged list stands; the same for every kind of item.
enum class PagedKind { initial, loading, data, noData, loadingMore, error };

template <class T>
class PaginatedState {
 public:
  using Kind = PagedKind;

  static PaginatedState initial() { return PaginatedState(Kind::initial); }
  static PaginatedState loading() { return PaginatedState(Kind::loading); }
  static PaginatedState data(T data, std::optional<QString> cursor) {
    PaginatedState s(Kind::data);
    s.data_ = std::move(data);
    s.cursor_ = std::move(cursor);
    return s;
  }
  static PaginatedState noData() { return PaginatedState(Kind::noData); }
  static PaginatedState loadingMore(T data) {
    PaginatedState s(Kind::loadingMore);
    s.data_ = std::move(data);
    return s;
  }
  static PaginatedState error() { return PaginatedState(Kind::error); }

  Kind kind() const { return kind_; }
  bool is(Kind kind) const { return kind_ == kind; }
  // The data of data and loadingMore; none for the others.
  const std::optional<T>& data() const { return data_; }
  const std::optional<QString>& cursor() const { return cursor_; }
  // data whose cursor is present and neither "" nor "0".
  bool canLoadMore() const {
    return kind_ == Kind::data && cursor_ && !cursor_->isEmpty() && *cursor_ != QStringLiteral("0");
  }

  bool operator==(const PaginatedState&) const = default;

 private:
  explicit PaginatedState(Kind kind) : kind_(kind) {}
  Kind kind_;
  std::optional<T> data_;
  std::optional<QString> cursor_;
};

// The paging of a notifier over PaginatedState<T>. The class supplies the
// request of one page and what to make of it.
template <class T, class Response>
class PaginatedNotifier : public platform::state::StateNotifier<PaginatedState<T>>,
                          public platform::LoggerMixin {
 public:
  using State = PaginatedState<T>;

  explicit PaginatedNotifier(platform::state::Ref ref)
      : platform::state::StateNotifier<State>(State::initial()), ref_(std::move(ref)) {}

  // The first page; also the retry. Takes no lock.
  QCoro::Task<void> loadInitial() {
    auto ticket = lifetime_.renew();
    this->setState(State::loading());
    std::exception_ptr failure;
    try {
      auto pending = request(std::nullopt);
      const Response page = co_await pending;
      if (!ticket) co_return;
      onInitialResponse(page);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure && ticket) {
      this->setState(State::error());
      onRequestError(failure);
    }
  }

  // The next page, at most once a second.
  QCoro::Task<void> loadMore() {
    if (lock_.lock(ref_.clock())) co_return;
    const State before = this->state();
    if (!before.canLoadMore()) co_return;
    auto ticket = lifetime_.ticket();
    this->setState(State::loadingMore(*before.data()));
    std::exception_ptr failure;
    try {
      auto pending = request(before.cursor());
      const Response page = co_await pending;
      if (!ticket) co_return;
      onMoreResponse(page, *before.data());
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure && ticket) {
      this->setState(State::error());
      onRequestError(failure);
    }
  }

  void dispose() override {
    lifetime_.end();
    platform::state::StateNotifier<State>::dispose();
  }

 protected:
  virtual QCoro::Task<Response> request(std::optional<QString> cursor) = 0;
  virtual void onInitialResponse(const Response& page) = 0;
  virtual void onMoreResponse(const Response& page, const T& loaded) = 0;
  virtual void onRequestError(std::exception_ptr error) = 0;

  const platform::state::Ref& ref() const { return ref_; }
  using platform::state::StateNotifier<State>::setState;

 private:
  platform::state::Ref ref_;
  RequestLock lock_;
  platform::Lifetime lifetime_;
};

}  // namespace plovix
