#pragma once
// What the shell needs of the session: the sign-in state, the signed-in user
// and the login record. The app data layer supplies the real one.

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace plovix {

enum class AuthenticationStatus { unauthenticated, awaitingAuthentication, authenticated };

// The few fields of the signed-in user the shell shows.
struct SignedInUser {
  QString id;
  QString screenName;
  QString name;
  QString profileImageUrl;  // the original-size picture, may be empty
};

class AuthBackend : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  virtual AuthenticationStatus status() const = 0;
  virtual std::optional<SignedInUser> user() const = 0;
  virtual void setStatus(AuthenticationStatus status) = 0;

  // Reads the stored session and, when there is one, the signed-in user.
  virtual QCoro::Task<void> restoreSession() = 0;
  // Stores the login record through the credential store.
  virtual QCoro::Task<void> setAuth(QString cookie, QString userId, QString userName) = 0;
  // Removes the stored login record.
  virtual QCoro::Task<void> clearAuth() = 0;
  // Reads the signed-in user of the stored record; on success the state is
  // authenticated with that user. Throws when it cannot be read.
  virtual QCoro::Task<SignedInUser> onLogin() = 0;
  // Clears the record, the state and the sign-in web view's cookies.
  virtual QCoro::Task<void> onLogout() = 0;

 signals:
  void changed();
};

// Stands in until the session services are wired: never signed in, and a
// sign-in attempt fails without storing anything.
class UnwiredAuthBackend final : public AuthBackend {
  Q_OBJECT
 public:
  using AuthBackend::AuthBackend;
  AuthenticationStatus status() const override { return status_; }
  std::optional<SignedInUser> user() const override { return std::nullopt; }
  void setStatus(AuthenticationStatus status) override;
  QCoro::Task<void> restoreSession() override;
  QCoro::Task<void> setAuth(QString cookie, QString userId, QString userName) override;
  QCoro::Task<void> clearAuth() override;
  QCoro::Task<SignedInUser> onLogin() override;
  QCoro::Task<void> onLogout() override;

 private:
  AuthenticationStatus status_ = AuthenticationStatus::unauthenticated;
};

}  // namespace plovix
