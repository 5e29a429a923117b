#pragma once
// The update dialog: "New Update Available" with the record's update texts
// for this system, "cancel" unless the update is forced, and "update" when
// there is an https address to open (the installer on Windows, the maker's
// release page elsewhere).

#include "plovix/components/changelog/model/changelog_data.h"
#include "plovix/components/changelog/model/update_target.h"
#include "qel/widgets/dialog.h"

#include <QVariant>

#include <functional>

namespace qel {
class QelButton;
}

namespace plovix {

// The record's texts: a line break, `updateDesc`, a line break, the notes of
// the target's release (`windowsUpdateDesc` on Windows) and a line break;
// absent texts are left out.
class ChangelogWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ChangelogWidget(const ChangelogData& record,
                           const UpdateTarget& target = UpdateTarget::running(),
                           QWidget* parent = nullptr);
  static QString text(const ChangelogData& record,
                      const UpdateTarget& target = UpdateTarget::running());
};

class ChangelogDialog : public qel::QelDialog {
  Q_OBJECT
 public:
  using Open = std::function<void(const QString& url)>;
  // `forced` holds only where the target can install the update.
  ChangelogDialog(const ChangelogData& record, bool forced, std::function<void(QVariant)> close,
                  Open open, const UpdateTarget& target = UpdateTarget::running(),
                  QWidget* parent = nullptr);
  // The record's notes when the installed version is not older: titled
  // "Update notes", with "cancel" only.
  static ChangelogDialog* notes(const ChangelogData& record, std::function<void(QVariant)> close,
                                const UpdateTarget& target = UpdateTarget::running(),
                                QWidget* parent = nullptr);
  // Null when not offered.
  qel::QelButton* cancelButton() const { return cancel_; }
  qel::QelButton* updateButton() const { return update_; }

 private:
  ChangelogDialog(Options options, qel::QelButton* cancel, qel::QelButton* update, QWidget* parent);
  qel::QelButton* cancel_;
  qel::QelButton* update_;
};

}  // namespace plovix
