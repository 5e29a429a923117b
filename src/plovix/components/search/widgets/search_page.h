#pragma once
// The entry to finding things: a search field above the trends; a submitted
// text opens the results page, whose tabs show the latest tweets, tweets
// with photos, tweets with videos and people for that text.

#include "platform/state/container.h"
#include "qel/widgets/themed.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

namespace qel {
class ClearableTextField;
class TabController;
class VelkoTabView;
}  // namespace qel

namespace plovix {

// The floating header whose title is a clearable search field.
class SearchAppBar : public QWidget {
  Q_OBJECT
 public:
  SearchAppBar(const QString& initialText, std::function<void(const QString&)> onSubmit,
               std::function<void()> onClear, QList<QWidget*> actions = {},
               QWidget* parent = nullptr);
  qel::ClearableTextField* field() const { return field_; }

 private:
  qel::ClearableTextField* field_;
};

// The search page's scroll content: the leading views, the search field,
// the trends, the trailing views. The submitted text is passed on as it
// is, empty or not.
class SearchPageContent : public QWidget {
  Q_OBJECT
 public:
  SearchPageContent(platform::state::ProviderContainer& container, QList<QWidget*> leading,
                    QList<QWidget*> trailing, QWidget* parent = nullptr);
  SearchAppBar* appBar() const { return appBar_; }

 private:
  SearchAppBar* appBar_;
};

QWidget* searchPage(platform::state::ProviderContainer& container, QWidget* parent = nullptr);

// One text tab of the results page.
class SearchTab : public qel::Themed<QAbstractButton> {
  Q_OBJECT
 public:
  explicit SearchTab(const QString& text, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

class AllSearchPage : public QWidget {
  Q_OBJECT
 public:
  AllSearchPage(platform::state::ProviderContainer& container, std::optional<QString> query,
                QWidget* parent = nullptr);

  const QString& query() const { return query_; }
  QList<SearchTab*> tabs() const { return tabs_; }
  int currentIndex() const;
  // Animates to the tab, as a tap on it does.
  void setCurrentIndex(int index);
  // The page of the current tab.
  QWidget* currentPage() const;
  qel::TabController* controller() const { return controller_; }
  qel::VelkoTabView* tabView() const { return view_; }

 private:
  // The people tab exists while it is the current tab or in view.
  void followPeople();

  platform::state::ProviderContainer& container_;
  QString query_;
  platform::state::ProviderSubscription userSearchKeepAlive_;
  QList<SearchTab*> tabs_;
  qel::TabController* controller_;
  qel::VelkoTabView* view_;
  QWidget* peopleSlot_;
};

}  // namespace plovix
