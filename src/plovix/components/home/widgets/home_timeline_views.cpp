#include "plovix/components/home/widgets/home_timeline_views.h"

#include "plovix/components/home/widgets/home_tab_view.h"

#include <QLabel>
#include <QVBoxLayout>

namespace plovix {

namespace {

// Stands for a timeline whose view is not in the app yet.
QWidget* namedPage(const QString& objectName, const QString& text) {
  auto* page = new QWidget;
  page->setObjectName(objectName);
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(label);
  return page;
}

}  // namespace

QWidget* homeTimelineView(const HomeTimelineOffsets&) {
  return namedPage(QStringLiteral("HomeTimeline"), QStringLiteral("HomeTimeline"));
}

QWidget* followingTimelineView(const HomeTimelineOffsets&) {
  return namedPage(QStringLiteral("FollowingTimeline"), QStringLiteral("FollowingTimeline"));
}

QWidget* homeMediaTimelineView() {
  return namedPage(QStringLiteral("HomeMediaTimeline"), QStringLiteral("HomeMediaTimeline"));
}

QWidget* listTimelineView(const QString& listId, const QString& name, const HomeTimelineOffsets&) {
  QWidget* page = namedPage(QStringLiteral("ListTimeline"), name);
  page->setProperty("listId", listId);
  return page;
}

QWidget* bookmarksTimelineView() {
  return namedPage(QStringLiteral("BookMarksTimeline"), QStringLiteral("BookMarksTimeline"));
}

QWidget* myTweetsPageView() {
  return namedPage(QStringLiteral("MyTweetsPage"), QStringLiteral("MyTweetsPage"));
}

QWidget* myLikesPageView() {
  return namedPage(QStringLiteral("MyLikesPage"), QStringLiteral("MyLikesPage"));
}

}  // namespace plovix
