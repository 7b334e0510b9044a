#include "app/page_control.h"

#include <QEvent>
#include <QStackedWidget>
#include <QStyleOptionTabWidgetFrame>

namespace kestrava {

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {}

QWidget* TPageControl::AddPage(const std::string& caption) {
  auto* page = new QWidget;
  addTab(page, QString::fromStdString(caption));
  LayOutPages();
  return page;
}

void TPageControl::SetBounds(int left, int top, int width, int height) {
  setGeometry(left, top, width, height);
  LayOutPages();
}

void TPageControl::SetAlign(lcl::TAlign value) {
  align_ = value;
  QWidget* parent = value == lcl::alClient ? parentWidget() : nullptr;
  if (watchedParent_ != parent) {
    if (watchedParent_ != nullptr) watchedParent_->removeEventFilter(this);
    watchedParent_ = parent;
    if (watchedParent_ != nullptr) watchedParent_->installEventFilter(this);
  }
  FollowParent();
}

bool TPageControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedParent_ && event->type() == QEvent::Resize) FollowParent();
  return QTabWidget::eventFilter(watched, event);
}

void TPageControl::changeEvent(QEvent* event) {
  QTabWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) LayOutPages();
}

void TPageControl::FollowParent() {
  if (watchedParent_ != nullptr) SetBounds(0, 0, watchedParent_->width(), watchedParent_->height());
}

void TPageControl::LayOutPages() {
  // QTabWidget lays its pages out only while it is visible. Until then, place
  // them where it will: the style's contents rectangle below the tabs. Once
  // shown it computes the same rectangle, so the pages do not move again.
  QStyleOptionTabWidgetFrame option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
  if (auto* stack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    stack->setGeometry(contents);
    const QRect page = stack->contentsRect();
    for (int i = 0; i < count(); ++i) widget(i)->setGeometry(page);
  }
}

}  // namespace kestrava
