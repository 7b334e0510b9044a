#include "lcl/page_control.h"

#include <QEvent>
#include <QStackedWidget>
#include <QStyleOptionTabWidgetFrame>

namespace lcl {

TPageControl::TPageControl(QWidget* parent)
    : QTabWidget(parent), follower_(*this, [this](const QRect& r) { SetBounds(r.x(), r.y(), r.width(), r.height()); }) {}

QWidget* TPageControl::AddPage(const std::string& caption) {
  auto* page = new QWidget;
  // Without it the style's pane shows through the page; with it the page
  // takes the colour that Qt hands down from the page control's parent.
  page->setAutoFillBackground(true);
  addTab(page, QString::fromStdString(caption));
  LayOutPages();
  return page;
}

void TPageControl::SetBounds(int left, int top, int width, int height) {
  setGeometry(left, top, width, height);
  LayOutPages();
  follower_.RememberParentSize();
}

void TPageControl::changeEvent(QEvent* event) {
  QTabWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) LayOutPages();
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

}  // namespace lcl
