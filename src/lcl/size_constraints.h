#pragma once
// The smallest and largest size a control may take; 0 means no limit. The
// owner hears of every change through OnChange and applies the limits.

#include "lcl/notify.h"
#include "lcl/set_if_changed.h"

#include <utility>

namespace lcl {

class TSizeConstraints : public TObject {
 public:
  int MinWidth() const { return minWidth_; }
  void SetMinWidth(int value) { Set(minWidth_, value); }
  int MinHeight() const { return minHeight_; }
  void SetMinHeight(int value) { Set(minHeight_, value); }
  int MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int value) { Set(maxWidth_, value); }
  int MaxHeight() const { return maxHeight_; }
  void SetMaxHeight(int value) { Set(maxHeight_, value); }

  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

 private:
  // A negative limit means nothing; it is stored as no limit.
  void Set(int& member, int value) {
    SetIfChanged(member, value < 0 ? 0 : value, [this] {
      if (onChange_) onChange_(this);
    });
  }

  int minWidth_ = 0;
  int minHeight_ = 0;
  int maxWidth_ = 0;
  int maxHeight_ = 0;
  TNotifyEvent onChange_;
};

}  // namespace lcl
