#pragma once
// The icon of a home tab entry: a key of the edition's icon table drawn as
// its glyph, or a single character drawn as text.

#include "qel/theme/theme_color.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace plovix {

struct HomeTabGlyph {
  QString text;
  bool iconFont = true;  // else the text is drawn in the ordinary font
};

enum class HomeTabIconEdition { main, zul };

// The glyph of a key of the edition's table; none for a key it lacks.
std::optional<HomeTabGlyph> homeTabGlyph(const QString& key, HomeTabIconEdition edition);
// Whether the icon text is drawn as a character rather than looked up.
bool isCharacterIcon(const std::optional<QString>& icon);

class HomeTabEntryIcon : public QWidget {
  Q_OBJECT
 public:
  HomeTabEntryIcon(std::optional<QString> icon, std::optional<qel::ThemeColor> color = std::nullopt,
                   HomeTabIconEdition edition = HomeTabIconEdition::main,
                   QWidget* parent = nullptr);

  void setIcon(std::optional<QString> icon);
  void setColor(std::optional<qel::ThemeColor> color);
  const std::optional<QString>& icon() const { return icon_; }
  // What is drawn: the character, or the table glyph ("circle" for an
  // unknown key).
  HomeTabGlyph glyph() const;
  int extent() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::optional<QString> icon_;
  std::optional<qel::ThemeColor> color_;
  HomeTabIconEdition edition_;
};

}  // namespace plovix
