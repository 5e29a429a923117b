#pragma once
// The pieces of the user page's header: the banner, the avatar, the card with
// the name, handle, description, metadata and connection counts, and the
// placeholder shown instead of protected tweets.

#include "plovix/components/user/model/user_page_data.h"

#include <QLocale>
#include <QWidget>

#include <optional>

namespace plovix {

// The banner picture filling its area, or the empty area without one.
QWidget* userPageBanner(const std::optional<QString>& bannerUrl);
// The 48-radius avatar on a background disc with a primary-coloured rim.
QWidget* userPageAvatar(const QString& originalImageUrl);
// The header card; `relationshipRow` heads it. The counts are buttons named
// "UserPageFollowing" and "UserPageFollowers" whose taps the caller sets.
QWidget* userPageHeaderCard(const UserPageData& data, QWidget* relationshipRow, QWidget* context);
// "joined" with the month and year of `createdAt` in `locale` (the page's:
// the chosen language).
QString userJoinedText(const QDateTime& createdAt, const QLocale& locale = QLocale());
QWidget* userProtectedPlaceholder(const QString& screenName);

}  // namespace plovix
