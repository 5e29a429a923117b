/*
 * Shows how many bookmarks are kept locally and clears them, together with the card heights, at
 * the press of a button. The button leads to ClearPage::clear, which calls
 * clearBookmarksAndCardHeights, reports the outcome through the toast and counts again. Failure
 * travels as an exception up to clear, which tells a busy database from other errors. The second
 * page has a title only.
 */
#include "plovix/components/settings/widgets/clear_page.h"

#include "platform/logging/logger.h"
#include "plovix/components/settings/widgets/settings_frame.h"
#include "plovix/db/local_database.h"
#include "qel/l10n/s.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"

#include <QVBoxLayout>

namespace plovix {

void clearBookmarksAndCardHeights(LocalDatabase& database) {
  // Writes kept for a held file would land after the clearing.
  if (database.database().waitingWrites() > 0)
    throw platform::db::DatabaseError(platform::db::DatabaseErrorKind::busy,
                                      "writes wait for another program holding the database");
  // Both clears share one transaction, so the file never keeps the effect of just one of them.
  database.writeTxn([&database] {
    database.bookMarks().clear();
    // Heights an older version kept in the file.
    database.frameTemps().clear();
  });
  // Runs after writeTxn has returned: if that throws, these heights are left as they were.
  database.clearCardHeights();
}

QString clearHeldText() {
  return QStringLiteral(
      "Another program is using the local database: nothing was cleared. Try again once it is "
      "free.");
}

ClearPage::ClearPage(std::shared_ptr<LocalDatabase> database,
                     std::function<void(const QString&)> toast, QWidget* parent)
    : QWidget(parent), database_(std::move(database)), toast_(std::move(toast)) {
  setObjectName(QStringLiteral("ClearPage"));
  const qel::S& s = qel::S::current();
  auto* frame = new SettingsFrame(s.clearCache());
  button_ = qel::QelButton::card(settingsIcon(0xe872), nullptr, [this] { clear(); });
  button_->setObjectName(QStringLiteral("clear"));
  qel::QelListTile::Options o;
  o.leading = settingsIcon(0xe1db);
  o.title = s.clearOfflineBookMarks();
  // The zero only gives the tile a subtitle to begin with; recount replaces its text before the
  // constructor ends.
  o.subtitle = s.countBookMarks(QStringLiteral("0"));
  o.trailing = button_;
  const double r = qel::shapeOf(this).radius();
  o.borderRadius = qel::BorderRadius{r, r, 0, 0};
  tile_ = new qel::QelListTile(o);
  tile_->titleText()->setStyle(qel::themeOf(this).textTheme.styleOr(qel::TextRole::titleMedium));
  frame->add(new SettingsCard(tile_));
  frame->addSpacer();
  // recount writes to the tile's subtitle, so tile_ must be set by now.
  recount();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
}

void ClearPage::recount() {
  // Without a database the count is 0, the same as for an empty one.
  count_ = database_ ? database_->bookMarks().count() : 0;
  tile_->subtitleText()->setText(qel::S::current().countBookMarks(QString::number(count_)));
}

// The count shows at once what the button did: a database held by another
// program is said plainly rather than cleared later.
void ClearPage::clear() {
  if (database_) {
    try {
      clearBookmarksAndCardHeights(*database_);
    } catch (const std::exception& e) {
      // The cast gives null for any other exception type, so only a DatabaseError of kind busy
      // counts as held. That case is logged as a warning and the user is asked to try again; other
      // errors are logged as severe.
      const auto* db = dynamic_cast<const platform::db::DatabaseError*>(&e);
      const bool held = db && db->kind() == platform::db::DatabaseErrorKind::busy;
      auto& log = platform::Logger::get(QStringLiteral("ClearPage"));
      const QString text = QStringLiteral("unable to clear the kept bookmarks");
      if (held)
        log.warning(text, std::current_exception());
      else
        log.severe(text, std::current_exception());
      if (toast_) toast_(held ? clearHeldText() : QStringLiteral("unable to clear the cache"));
      // Counting again after a failure shows what is really still kept, rather than assuming that
      // nothing changed.
      recount();
      return;
    }
  }
  // Also reached without a database: there was nothing to clear, so the user is told of success.
  if (toast_) toast_(qel::S::current().clearSuccess());
  recount();
}

MLSettingsPage::MLSettingsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MLSettingsPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new SettingsFrame(QStringLiteral("Machine Learning")));
}

}  // namespace plovix
