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
  // `moreFailed`: the page after `data` failed; the cursor stays for its retry.
  static PaginatedState data(T data, std::optional<QString> cursor, bool moreFailed = false) {
    PaginatedState s(Kind::data);
    s.data_ = std::move(data);
    s.cursor_ = std::move(cursor);
    s.moreFailed_ = moreFailed;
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
  bool moreFailed() const { return moreFailed_; }
  // data whose cursor is present and neither "" nor "0", unless its next
  // page failed (that one waits for the user's retry).
  bool canLoadMore() const { return hasNextCursor() && !moreFailed_; }
  bool hasNextCursor() const {
    return kind_ == Kind::data && cursor_ && !cursor_->isEmpty() && *cursor_ != QStringLiteral("0");
  }

  bool operator==(const PaginatedState&) const = default;

 private:
  explicit PaginatedState(Kind kind) : kind_(kind) {}
  Kind kind_;
  std::optional<T> data_;
  std::optional<QString> cursor_;
  bool moreFailed_ = false;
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
    co_await fetchMore(before);
  }

  // The further page that failed, asked again with the same cursor; the
  // user's tap, so the lock of the failed attempt does not hold it back.
  QCoro::Task<void> retryMore() {
    const State before = this->state();
    if (!before.moreFailed() || !before.hasNextCursor()) co_return;
    co_await fetchMore(before);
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
  QCoro::Task<void> fetchMore(State before) {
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
      // What was loaded stays; the error and its retry come at the foot.
      this->setState(State::data(*before.data(), before.cursor(), true));
      onRequestError(failure);
    }
  }

  platform::state::Ref ref_;
  RequestLock lock_;
  platform::Lifetime lifetime_;
};

}  // namespace plovix
