/*
 * Holds the app language and translation settings pages and the searchable dialog they share. A
 * page's openDialog() gives LanguageDialog a function that turns search text into rows, and the
 * dialog calls it again for each new text. The chosen code travels back through the close callback
 * to askLanguage(), a coroutine that passes it to the preferences notifier. The pages do not
 * update their tiles from the answer: they listen to the preferences and redraw when those change,
 * whatever caused the change.
 */
#include "plovix/components/settings/widgets/language_pages.h"

#include "platform/state/container.h"
#include "plovix/api/translate/translate_languages.h"
#include "plovix/api/translate/translate_service.h"
#include "plovix/components/settings/widgets/settings_frame.h"
#include "plovix/core/preferences/translate_preferences.h"
#include "plovix/core/services/message_service.h"
#include "qel/l10n/s.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/clearable_text_field.h"
#include "qel/widgets/dialog.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/expansion_card.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/spacers.h"

#include <QCoroTask>
#include <QVBoxLayout>

namespace plovix {

namespace {
// The country code, such as US, identifies a row in the locale dialog, is stored in the row as its
// code and is what setLocaleLanguage() receives.
QString countryOf(const QLocale& locale) { return QLocale::territoryToCode(locale.territory()); }
QString languageOf(const QLocale& locale) { return QLocale::languageToCode(locale.language()); }
}  // namespace

// Rows are keyed by country code: a second entry for the same country replaces the label and keeps
// the place. The current locale is put in after the filter, so it is offered even when the search
// does not match it; a search that matches nothing still gives that one row. Empty text matches
// all supported locales.
QList<LanguageRow> localeDialogRows(const QString& search, const QLocale& current) {
  const QString needle = search.toLower();
  QList<LanguageRow> rows;
  auto put = [&rows](const QString& code, const QString& name) {
    for (auto& row : rows)
      if (row.code == code) {
        row.label = name;
        return;
      }
    rows << LanguageRow{code, name};
  };
  for (const LocaleLanguage& entry : kSupportedLocale()) {
    if (countryOf(entry.locale).toLower().contains(needle) ||
        languageOf(entry.locale).toLower().contains(needle) ||
        entry.name.toLower().contains(needle))
      put(countryOf(entry.locale), entry.name);
  }
  const LocaleLanguage now = localeFromLocale(current);
  put(countryOf(now.locale), now.name);
  return rows;
}

// Unlike the locale rows, the system entry passes through the filter like the others: typing "sys"
// keeps it through its label, while other text can remove it. It carries a blank code, and its
// label names the language found for the given locale, or that of "en" when the locale has none.
QList<LanguageRow> translateDialogRows(const QString& search, const QLocale& current) {
  const QString needle = search.toLower();
  const QString system =
      translateLanguageName(translateLanguageFromLocale(current).value_or(QStringLiteral("en")))
          .value_or(QString());
  QList<LanguageRow> all{{QString(), QStringLiteral("System (") + system + QStringLiteral(")")}};
  for (const auto& [code, name] : translateLanguages()) all << LanguageRow{code, name};
  QList<LanguageRow> rows;
  for (const auto& row : all)
    if (row.code.toLower().contains(needle) || row.label.toLower().contains(needle)) rows << row;
  return rows;
}

// --- dialog -----------------------------------------------------------------------------

LanguageDialog::LanguageDialog(const QString& title, const QString& hint, Rows rows,
                               QString groupValue, std::function<void(QVariant)> close,
                               QWidget* parent)
    : QWidget(parent),
      rows_(std::move(rows)),
      groupValue_(std::move(groupValue)),
      close_(std::move(close)) {
  setObjectName(QStringLiteral("LanguageDialog"));
  qel::ClearableTextField::Options field;
  field.onChanged = [this](const QString& text) { search(text); };
  field.onClear = [this] { search(QString()); };
  field.decoration.hintText = hint;
  auto* searchField = new qel::ClearableTextField(field);
  searchField->setObjectName(QStringLiteral("search"));
  auto* header = new QWidget;
  auto* headerLayout = new QVBoxLayout(header);
  const int base = static_cast<int>(qel::spacingOf(this).base);
  headerLayout->setContentsMargins(base, base, base, base);
  headerLayout->addWidget(searchField);
  list_ = new QWidget;
  auto* listLayout = new QVBoxLayout(list_);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(0);
  dialog_ = new qel::QelDialog(
      {.title = title, .header = header, .content = list_, .antiAliasClip = true});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(dialog_);
  // Comes last, since it fills list_ and reads rows_ and groupValue_; with no search text yet it
  // shows the unfiltered rows.
  rebuild();
}

QSize LanguageDialog::sizeHint() const { return dialog_->sizeHint(); }

// The search field sits in the header, outside list_, so replacing the rows leaves its text and
// focus alone while the user types.
void LanguageDialog::search(const QString& text) {
  search_ = text;
  rebuild();
}

void LanguageDialog::choose(const QString& code) {
  if (close_) close_(code);
}

void LanguageDialog::rebuild() {
  auto* layout = list_->layout();
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  shown_ = rows_(search_);
  const int base = static_cast<int>(qel::spacingOf(this).base);
  for (const LanguageRow& row : shown_) {
    auto* tile = new qel::QelRadioTile<QString>(
        row.code, groupValue_, [this](const QString& code) { choose(code); }, row.label,
        std::nullopt, qel::EdgeInsets::symmetric(base, 0));
    tile->setObjectName(row.code);
    layout->addWidget(tile);
  }
}

namespace {

// Takes its arguments by value, because the caller returns while the dialog is still open. No
// lifetime ticket is needed: the callbacks passed in capture a notifier, not the page, so an
// answer can be stored even after the page has gone.
QCoro::Task<void> askLanguage(MessageService dialogs, DialogBuilder builder,
                              std::function<void(const QString&)> chosen) {
  QVariant answer;
  try {
    auto pending = dialogs.showDialogRaw(std::move(builder));
    answer = co_await pending;
  } catch (const std::exception&) {
    co_return;  // no root navigator to show it on
  }
  // Validity separates an answer from a dismissal. The system row's blank code still arrives as a
  // valid QVariant holding a string, so choosing it is passed on; testing for an empty string
  // instead would lose that choice.
  if (answer.isValid()) chosen(answer.toString());
}

}  // namespace

// --- locale page ------------------------------------------------------------------------

LocaleSettingsPage::LocaleSettingsPage(platform::state::ProviderContainer& container,
                                       QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("LocaleSettingsPage"));
  const qel::S& s = qel::S::current();
  auto* frame = new SettingsFrame(s.appLanguage());
  qel::QelListTile::Options o;
  o.leading = settingsIcon(0xe8e2);
  o.title = s.language();
  o.subtitle = container.read(localePreferencesProvider).activeLocaleLanguage(locale()).name;
  o.onTap = [this] { openDialog(); };
  tile_ = new qel::QelListTile(o);
  tile_->setObjectName(QStringLiteral("LocaleDialogTile"));
  frame->add(new SettingsCard(tile_));
  frame->addSpacer();
  subscription_ = container.listen(localePreferencesProvider, [this](const LocalePreferences& p) {
    tile_->subtitleText()->setText(p.activeLocaleLanguage(locale()).name);
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
}

void LocaleSettingsPage::openDialog() {
  const LocalePreferences prefs = container_.read(localePreferencesProvider);
  const QString selected = countryOf(prefs.selectLocale.locale);
  // The platform's locale, not the interface's: once a language is chosen
  // the interface speaks it, and the way back to the system's language
  // would be gone.
  const QLocale current = QLocale::system();
  const QString hint = localeFromCountryCode(selected).name;
  const QString title = QStringLiteral("App ") + qel::S::current().language();
  // The captures are copies and the page is not among them, so the dialog can go on filtering
  // without it. selected is a country code, the same key the rows use, which lets the matching
  // radio show as chosen.
  DialogBuilder builder = [=](std::function<void(QVariant)> close) -> QWidget* {
    return new LanguageDialog(
        title, hint, [current](const QString& text) { return localeDialogRows(text, current); },
        selected, close);
  };
  auto notifier = container_.read(localePreferencesProvider.notifier());
  askLanguage(container_.read(messageServiceProvider), builder,
              [notifier](const QString& code) { notifier->setLocaleLanguage(code); });
}

// --- translate page ---------------------------------------------------------------------

TranslateSettingsPage::TranslateSettingsPage(platform::state::ProviderContainer& container,
                                             QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("TranslateSettingsPage"));
  auto* frame = new SettingsFrame(QStringLiteral("translate"));
  qel::QelListTile::Options o;
  o.leading = settingsIcon(0xe8e2);
  o.title = qel::S::current().translateLanguage();
  // Set although blank, so that the tile is created with a subtitle: refresh() writes to
  // subtitleText() without a null check.
  o.subtitle = QString();
  o.onTap = [this] { openDialog(); };
  tile_ = new qel::QelListTile(o);
  tile_->setObjectName(QStringLiteral("TranslateLanguagesDialogTile"));
  frame->add(new SettingsCard(tile_));
  frame->addSpacer();
  types_ = new QWidget;
  auto* typesLayout = new QVBoxLayout(types_);
  typesLayout->setContentsMargins(0, 0, 0, 0);
  frame->add(new qel::ExpansionCard(QStringLiteral("Translate Type"), {types_}, false));
  subscriptions_.push_back(container.listen(translatePreferencesProvider,
                                            [this](const TranslatePreferences&) { refresh(); }));
  subscriptions_.push_back(container.listen(
      translateServiceProvider, [this](const TranslateServicePreferences&) { refresh(); }));
  refresh();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
}

// Serves both subscriptions and reads both providers afresh, so it does not matter which one
// changed. The radio tiles are rebuilt because their chosen value is given at construction.
// Choosing one can lead back here from its own handler, hence the deferred deletion.
void TranslateSettingsPage::refresh() {
  const TranslatePreferences prefs = container_.read(translatePreferencesProvider);
  const auto name = translateLanguageName(prefs.activeTranslateLanguage(locale()));
  tile_->subtitleText()->setText(name.value_or(QString()));
  // A language without a known name hides the line instead of leaving an empty one.
  tile_->subtitleText()->setVisible(name.has_value());
  auto* layout = types_->layout();
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const QString type = container_.read(translateServiceProvider).translateType;
  auto radio = [&](const char* value, const char* title, const char* subtitle) {
    auto* tile = new qel::QelRadioTile<QString>(
        QString::fromLatin1(value), type, [this](const QString& v) { setType(v); },
        QString::fromLatin1(title), QString::fromLatin1(subtitle));
    tile->setObjectName(QString::fromLatin1(value));
    layout->addWidget(tile);
  };
  // The first argument is both the value written by setType() and the one compared with the stored
  // translateType, so changing it would leave an earlier stored choice with no radio selected.
  radio("google", "Google Translate", "stable");
  radio("deepl", "Deepl Translate", "high quality, maybe not stable");
}

void TranslateSettingsPage::setType(const QString& type) {
  auto notifier = container_.read(translateServiceProvider.notifier());
  // Choosing the type already in use writes nothing, so listeners are not woken for it.
  if (notifier->state().translateType != type) notifier->setTranslateType(type);
}

void TranslateSettingsPage::openDialog() {
  const TranslatePreferences prefs = container_.read(translatePreferencesProvider);
  const QString stored = prefs.translateLanguage;
  const QString hint = translateLanguageName(stored).value_or(QString());
  const QLocale current = locale();
  DialogBuilder builder = [=](std::function<void(QVariant)> close) -> QWidget* {
    return new LanguageDialog(
        QStringLiteral("change the language used to translate tweets"), hint,
        [current](const QString& text) { return translateDialogRows(text, current); }, stored,
        close);
  };
  auto notifier = container_.read(translatePreferencesProvider.notifier());
  askLanguage(container_.read(messageServiceProvider), builder, [notifier](const QString& code) {
    // Compares with the notifier's state at the time of the answer, not with the value read when
    // the dialog opened, as the preference may have changed in between.
    if (code != notifier->state().translateLanguage) notifier->setTranslateLanguage(code);
  });
}

}  // namespace plovix
