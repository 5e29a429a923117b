#pragma once
// The language of the interface and the target language and service of
// tweet translations; each language is chosen in a dialog with a search
// field and one radio row per language.

#include "platform/state/core.h"

#include <QLocale>
#include <QWidget>

#include <functional>

namespace platform::state {
class ProviderContainer;
}
namespace qel {
class QelListTile;
}

namespace plovix {

struct LanguageRow {
  QString code;
  QString label;
  bool operator==(const LanguageRow&) const = default;
};

// The supported languages the search matches (country code, language code
// or name), then the entry of the current locale, which renames a row of
// the same country code in place.
QList<LanguageRow> localeDialogRows(const QString& search, const QLocale& current);
// The system row ("" and "System (name)"), then the translator's table;
// rows whose code or label contains the search, case ignored.
QList<LanguageRow> translateDialogRows(const QString& search, const QLocale& current);

// A dialog body: the search field (its hint given) and the rows, rebuilt on
// every change of the search; choosing a row closes it with the row's code.
class LanguageDialog : public QWidget {
  Q_OBJECT
 public:
  using Rows = std::function<QList<LanguageRow>(const QString& search)>;
  LanguageDialog(const QString& title, const QString& hint, Rows rows, QString groupValue,
                 std::function<void(QVariant)> close, QWidget* parent = nullptr);
  void search(const QString& text);
  QList<LanguageRow> shown() const { return shown_; }
  void choose(const QString& code);
  // As tall as the dialog's rows (up to the dialog's limit).
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return false; }

 private:
  void rebuild();
  QWidget* dialog_;
  Rows rows_;
  QString search_;
  QString groupValue_;
  std::function<void(QVariant)> close_;
  QWidget* list_;
  QList<LanguageRow> shown_;
};

class LocaleSettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit LocaleSettingsPage(platform::state::ProviderContainer& container,
                              QWidget* parent = nullptr);
  qel::QelListTile* tile() const { return tile_; }
  void openDialog();

 private:
  platform::state::ProviderContainer& container_;
  qel::QelListTile* tile_;
  platform::state::ProviderSubscription subscription_;
};

class TranslateSettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit TranslateSettingsPage(platform::state::ProviderContainer& container,
                                 QWidget* parent = nullptr);
  qel::QelListTile* tile() const { return tile_; }
  void openDialog();
  void setType(const QString& type);

 private:
  void refresh();
  platform::state::ProviderContainer& container_;
  qel::QelListTile* tile_;
  QWidget* types_;
  std::vector<platform::state::ProviderSubscription> subscriptions_;
};

}  // namespace plovix
