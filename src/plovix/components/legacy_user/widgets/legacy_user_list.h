#pragma once
// The user card and the user list of every list of users (followers,
// following, list members, the people search): a card opens the user's
// page, its counts open the following and followers lists.

#include "plovix/api/twitter/data/user_data.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/themed.h"

#include <QList>
#include <QWidget>

namespace qel {
class ElidedText;
class QelButton;
}  // namespace qel

namespace plovix {

// Opens a route by name with path parameters through the app's router.
void openUserRoute(const QWidget* context, const QString& name, const QString& key,
                   const QString& value);

// "N following" and "N followers" as card buttons in one wrapping row.
class LegacyUserConnectionsCount : public QWidget {
  Q_OBJECT
 public:
  explicit LegacyUserConnectionsCount(UserData user, QWidget* parent = nullptr);
  qel::QelButton* followingButton() const { return following_; }
  qel::QelButton* followersButton() const { return followers_; }

 private:
  UserData user_;
  qel::QelButton* following_;
  qel::QelButton* followers_;
};

class LegacyUserCard : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  explicit LegacyUserCard(UserData user, QWidget* parent = nullptr);
  const UserData& user() const { return user_; }
  // What a tap does: opens the user's page.
  void open();

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void applyTheme() override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }

 private:
  UserData user_;
  qel::ElidedText* handle_ = nullptr;
  bool pressed_ = false;
};

// One scroll view: the leading parts, a card per user with the base spacing
// between them (built only near the viewport), the trailing parts.
class LegacyUserList : public qel::LazyList {
  Q_OBJECT
 public:
  LegacyUserList(QList<UserData> users, QList<QWidget*> leading, QList<QWidget*> trailing,
                 QWidget* parent = nullptr);
  void setUsers(const QList<UserData>& users);
  const QList<UserData>& users() const { return users_; }

 private:
  QList<UserData> users_;
};

}  // namespace plovix
