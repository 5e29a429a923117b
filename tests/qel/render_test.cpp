// Renders the controls to PNG files in the build tree for a person to look
// at: a light theme, a dark theme and Arabic (right to left).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include "widget_support.h"

#include "qel/l10n/l10n.h"
#include "qel/widgets/dialog.h"
#include "qel/widgets/expansion_card.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/popup_route.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/qel_icon.h"

using namespace qel;
using namespace qel::test;

namespace {

std::unique_ptr<QWidget> gallery(ThemePtr theme) {
    const S& s = S::current();
    auto root = host(theme, {420, 900});
    root->setAutoFillBackground(true);
    QPalette p = root->palette();
    p.setColor(QPalette::Window, toQColor(theme->colorScheme.background));
    root->setPalette(p);
    auto* column = new QVBoxLayout(root.get());

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->addWidget(QelButton::text(new QelIcon(IconGlyph::add), QelButton::label(s.addList()), [] {}));
    row->addWidget(QelButton::elevated(QelButton::label(s.follow()), [] {}));
    row->addWidget(QelButton::card(nullptr, QelButton::label(s.share()), [] {}));
    row->addWidget(QelButton::transparent(new QelIcon(IconGlyph::moreVert), nullptr, {}));
    column->addWidget(buttons);

    QelListTile::Options tile;
    tile.leading = new QelIcon(IconGlyph::check);
    tile.title = s.settings();
    tile.subtitle = s.smallImageSubTitle();
    tile.trailing = new QelIcon(IconGlyph::chevronBack);
    tile.onTap = [] {};
    column->addWidget(new QelListTile(tile));
    QelListTile::Options disabled;
    disabled.title = s.copy();
    disabled.subtitle = s.SelectCopyTweetText();
    disabled.enabled = false;
    column->addWidget(new QelListTile(disabled));
    QelListTile::Options card;
    card.title = s.bookmarks();
    card.leading = new QelIcon(IconGlyph::add);
    column->addWidget(new QelListCard(card));
    column->addWidget(new QelRadioTile<int>(1, 1, [](const int&) {}, s.lightTheme()));
    column->addWidget(new QelRadioTile<int>(2, 1, [](const int&) {}, s.appLanguage()));
    column->addWidget(new QelSwitchTile(true, [](bool) {}, s.performanceMode(), s.reducesAnimationsAndEffects()));
    column->addWidget(new QelSwitchTile(false, [](bool) {}, s.smallImage()));
    column->addWidget(new ExpansionCard(s.timeline(), {new QLabel(s.foryou()), new QLabel(s.mentions())}, false));
    column->addWidget(new BottomSheetHeader(s.videoQuality()));
    column->addWidget(new QelDialog({.title = s.clearCache(),
                                     .content = new QLabel(s.countBookMarks(QStringLiteral("42"))),
                                     .actions = QList<QWidget*>{
                                         QelButton::text(nullptr, QelButton::label(s.cancel()), [] {}),
                                         QelButton::elevated(QelButton::label(s.clearSuccess()), [] {})}}));
    column->addStretch();
    return root;
}

void render(const char* name, ThemePtr theme, Qt::LayoutDirection direction) {
    auto root = gallery(std::move(theme));
    root->setLayoutDirection(direction);
    settle(root.get());
    const QImage image = root->grab().toImage();
    QDir().mkpath(QStringLiteral(QEL_RENDER_DIR));
    const QString path = QStringLiteral(QEL_RENDER_DIR "/%1.png").arg(QLatin1String(name));
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    // Something was drawn: more than the background colour.
    const QRgb background = image.pixel(1, 1);
    int differing = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            differing += image.pixel(x, y) != background;
    EXPECT_GT(differing, 500);
}

} // namespace

TEST(Renders, LightDarkAndArabic) {
    resetLocalisationForTesting();
    render("controls_light", themeFor(freshSky()), Qt::LeftToRight);
    render("controls_dark", themeFor(darkOcean()), Qt::LeftToRight);
    S::load(Locale{QStringLiteral("ar"), std::nullopt, std::nullopt});
    render("controls_arabic_rtl", themeFor(freshSky()), Qt::RightToLeft);
    resetLocalisationForTesting();
}
