#pragma once

// Widget tests on screen: a top-level window painted in a theme, and its
// render written into the build tree.

#include "platform/state/provider_scope.h"
#include "qel/theme/theme_scope.h"
#include "qel/theme/velko_theme.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDir>
#include <QVariantAnimation>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace plovix_test {

// A window in a provider scope over `container`, in `theme`: the themed
// widgets below it read its colours, and the theme's average background
// fills it.
inline std::unique_ptr<QWidget> themedWindow(platform::state::ProviderContainer& container,
                                             const qel::VelkoTheme& theme) {
  auto root = std::make_unique<QWidget>();
  new platform::state::ProviderScope(root.get(), container, {});
  qel::setTheme(root.get(), theme.themeData);
  QPalette pal = root->palette();
  pal.setColor(QPalette::Window, qel::toQColor(theme.colors.averageBackgroundColor));
  root->setPalette(pal);
  root->setAutoFillBackground(true);
  return root;
}

// Writes `root` to `dir`/`name`.png; fades that run once are shown at
// their end, as a user sees them.
inline void saveRender(QWidget& root, const QString& dir, const QString& name) {
  for (auto* a : root.findChildren<QVariantAnimation*>())
    if (a->state() == QAbstractAnimation::Running && a->totalDuration() > 0)
      a->setCurrentTime(a->totalDuration());
  QCoreApplication::processEvents();
  QDir().mkpath(dir);
  ASSERT_TRUE(root.grab().save(dir + QStringLiteral("/") + name + QStringLiteral(".png")));
}

}  // namespace plovix_test
