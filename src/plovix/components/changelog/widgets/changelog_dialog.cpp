/*
 * Builds the update dialog from a changelog record: one plain-text widget with the record's texts
 * and up to two buttons. The public constructor and notes both prepare the options and buttons and
 * hand them to the private constructor, where a null button means "not offered". A tap only calls
 * the callbacks passed in, so closing and opening the address stay with the caller.
 */
#include "plovix/components/changelog/widgets/changelog_dialog.h"

#include "qel/widgets/qel_button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace plovix {

namespace {

// The label doubles as object name, so a button can be found as "cancel" or "update". It gets no
// parent because it is made before the dialog exists.
qel::QelButton* button(const QString& label, std::function<void()> onTap) {
  auto* b = qel::QelButton::text(nullptr, qel::QelButton::label(label), std::move(onTap));
  b->setObjectName(label);
  return b;
}

}  // namespace

// With "A" and "B" as the two texts the result is "\nA\nB\n"; when both are absent or empty, only
// "\n" is left.
QString ChangelogWidget::text(const ChangelogData& record, const UpdateTarget& target) {
  QString text = QStringLiteral("\n");
  for (const auto& part : {record.updateDesc, target.notes(record)}) {
    if (part && !part->isEmpty()) text += *part + QStringLiteral("\n");
  }
  return text;
}

ChangelogWidget::ChangelogWidget(const ChangelogData& record, const UpdateTarget& target,
                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ChangelogWidget"));
  // Trimming drops the outer line breaks that text adds: "\nA\nB\n" is shown as "A\nB".
  auto* label = new QLabel(text(record, target).trimmed());
  label->setObjectName(QStringLiteral("changelogText"));
  // The maker's text is shown as it is, never as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPointSizeF(font.pointSizeF() * 1.15);
  font.setWeight(QFont::Medium);
  label->setFont(font);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->addWidget(label);
}

// At least one button is there in every case: cancel is left out only when an address exists, and
// that same address brings the update button.
ChangelogDialog::ChangelogDialog(const ChangelogData& record, bool forced,
                                 std::function<void(QVariant)> close, Open open,
                                 const UpdateTarget& target, QWidget* parent)
    : ChangelogDialog({QStringLiteral("New Update Available"),
                       nullptr,
                       new ChangelogWidget(record, target),
                       {}},
                      // Forced only where the update can be installed: elsewhere the
                      // user can always go on.
                      forced && target.windows && target.address(record)
                          ? nullptr
                          : button(QStringLiteral("cancel"), [close] { close(QVariant()); }),
                      // Without an https address there is nothing to open: no button.
                      target.address(record) ? button(QStringLiteral("update"),
                                                      [open, url = *target.address(record)] {
                                                        // The callback may be empty; calling an empty
                                                        // std::function would throw.
                                                        if (open) open(url);
                                                      })
                                             : nullptr,
                      parent) {}

ChangelogDialog* ChangelogDialog::notes(const ChangelogData& record,
                                        std::function<void(QVariant)> close,
                                        const UpdateTarget& target, QWidget* parent) {
  return new ChangelogDialog(
      {QStringLiteral("Update notes"), nullptr, new ChangelogWidget(record, target), {}},
      button(QStringLiteral("cancel"), [close] { close(QVariant()); }), nullptr, parent);
}

ChangelogDialog::ChangelogDialog(Options options, qel::QelButton* cancel, qel::QelButton* update,
                                 QWidget* parent)
    : qel::QelDialog(
          [&] {
            // The base class is built before cancel_ and update_ are set, so the list is made here
            // from the parameters. Cancel comes before update.
            QList<QWidget*> actions;
            if (cancel) actions << cancel;
            if (update) actions << update;
            options.actions = actions;
            return options;
          }(),
          parent),
      cancel_(cancel),
      update_(update) {
  setObjectName(QStringLiteral("ChangelogDialog"));
}

}  // namespace plovix
