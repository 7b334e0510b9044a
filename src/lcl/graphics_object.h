#pragma once
// Base of the drawing attributes (pen, brush, font): each tells its owner
// about changes through OnChange, raised after every write that changes a
// value and once after Assign. A write that leaves the value as it was raises
// nothing, so a redraw hung on OnChange is not repeated for no reason.

#include "lcl/notify.h"

#include <cstdint>
#include <utility>

namespace lcl {

class TGraphicsObject : public TObject {
 public:
  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

  // Grows with every change. Canvases compare it to know when what they
  // derived from the attributes (a resolved font, say) is stale, without
  // taking the OnChange slot away from the owner.
  std::uint64_t Revision() const { return revision_; }

 protected:
  void Changed() {
    ++revision_;
    if (onChange_) onChange_(this);
  }

 private:
  TNotifyEvent onChange_;
  std::uint64_t revision_ = 0;
};

}  // namespace lcl
