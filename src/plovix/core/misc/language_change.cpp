#include "plovix/core/misc/language_change.h"

#include "qel/l10n/l10n.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace plovix {

namespace {

// A child of the page: it watches the page's locale and ends with it.
class LanguageWatch : public QObject {
 public:
  LanguageWatch(QWidget* owner, std::function<void()> retext)
      : QObject(owner), retext_(std::move(retext)), texts_(qel::S::currentShared()) {
    owner->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // A page moved under the root also gets a locale change: only a new
    // catalogue counts. Checked after the current turn, by when whoever
    // switched the language has loaded its messages.
    if (e->type() == QEvent::LocaleChange)
      QTimer::singleShot(0, this, [this] {
        if (qel::S::currentShared() == texts_) return;
        texts_ = qel::S::currentShared();
        if (retext_) retext_();
      });
    return QObject::eventFilter(watched, e);
  }

 private:
  std::function<void()> retext_;
  std::shared_ptr<const qel::S> texts_;
};

}  // namespace

void followLanguage(QWidget* owner, std::function<void()> retext) {
  new LanguageWatch(owner, std::move(retext));
}

void followTitle(QWidget* page, QString (qel::S::*message)() const) {
  followLanguage(page, [page, message] {
    auto* bar = page->findChild<qel::VelkoSliverAppBar*>();
    if (!bar) return;
    const QString text = (qel::S::current().*message)();
    if (auto* themed = bar->findChild<qel::ThemedText*>())
      themed->setText(text);
    else if (auto* label = bar->findChild<QLabel*>())
      label->setText(text);
  });
}

}  // namespace plovix
