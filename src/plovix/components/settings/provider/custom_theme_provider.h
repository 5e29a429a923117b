#pragma once
// The editing state of one user-made theme: the edited record and the one it
// started from. Every operation makes a new record.

#include "platform/state/state_notifier.h"
#include "qel/theme/velko_theme_data.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace plovix {

struct ThemePreferences;

// Where the editor starts: a theme id names a stored theme, or nothing (a
// new theme, also for an id outside the stored list or a stored text that
// does not decode).
struct CustomThemeStart {
  qel::VelkoThemeData data;
  std::optional<qint64> themeId;
};
CustomThemeStart customThemeStart(std::optional<qint64> themeId, const QStringList& stored,
                                  const qel::VelkoThemeData& current);

class CustomThemeNotifier : public platform::state::StateNotifier<qel::VelkoThemeData> {
 public:
  explicit CustomThemeNotifier(qel::VelkoThemeData initial);

  void rename(const QString& name);
  void changePrimaryColor(qel::Argb color);
  void changeSecondaryColor(qel::Argb color);
  void changeCardColor(qel::Argb color);
  void changeStatusBarColor(qel::Argb color);
  void changeNavBarColor(qel::Argb color);
  void changeBackgroundColor(int index, qel::Argb color);
  void addBackgroundColor();
  void removeBackgroundColor(int index);
  void reorderBackgroundColor(int oldIndex, int newIndex);

  bool canAddBackgroundColor() const { return state().backgroundColors().size() < 5; }
  bool canRemoveBackgroundColor() const { return state().backgroundColors().size() > 1; }
  bool validName() const;
  bool modified() const { return !(state() == initial_); }
  bool canSaveTheme() const { return mounted() && modified() && validName(); }
  const qel::VelkoThemeData& initial() const { return initial_; }

 private:
  struct Fields;
  void apply(const std::function<void(Fields&)>& change);
  qel::VelkoThemeData initial_;
};

}  // namespace plovix
