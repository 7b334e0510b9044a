#pragma once
// A page control over QTabWidget whose pages have their real size as soon as
// the control has its own, not only once it is first shown: controls anchored
// to a page's edges must see the size the page will keep.

#include "lcl/anchors.h"

#include <QTabWidget>
#include <string>

namespace kestrava {

class TPageControl : public QTabWidget {
 public:
  explicit TPageControl(QWidget* parent = nullptr);

  // Appends a page (a tab sheet) with its tab caption and returns it.
  QWidget* AddPage(const std::string& caption);

  void SetBounds(int left, int top, int width, int height);
  // alClient fills the parent and follows its size.
  void SetAlign(lcl::TAlign value);
  lcl::TAlign Align() const { return align_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A new font or style changes the height of the tabs, and so the pages.
  void changeEvent(QEvent* event) override;

 private:
  void FollowParent();
  void LayOutPages();

  lcl::TAlign align_ = lcl::alNone;
  QWidget* watchedParent_ = nullptr;
};

}  // namespace kestrava
