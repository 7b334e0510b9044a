#pragma once
// A page control over QTabWidget whose pages have their real size as soon as
// the control has its own, not only once it is first shown: controls anchored
// to a page's edges must see the size the page will keep. The pages (tab
// sheets) fill their background with the colour they inherit, as the control
// does, so what lies on them stands on their parent's colour.

#include "lcl/anchors.h"
#include "lcl/parent_follower.h"

#include <QTabWidget>
#include <string>

namespace lcl {

class TPageControl : public QTabWidget {
 public:
  explicit TPageControl(QWidget* parent = nullptr);

  // Appends a page (a tab sheet) with its tab caption and returns it.
  QWidget* AddPage(const std::string& caption);

  void SetBounds(int left, int top, int width, int height);
  // alClient fills the parent and follows its size.
  void SetAlign(TAlign value) { follower_.SetAlign(value); }
  TAlign Align() const { return follower_.Align(); }

 protected:
  // A new font or style changes the height of the tabs, and so the pages.
  void changeEvent(QEvent* event) override;

 private:
  void LayOutPages();

  TParentFollower follower_;
};

}  // namespace lcl
