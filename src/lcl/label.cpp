/*
 * Fixes the text format at construction, so tags in captions stay literal.
 */
#include "lcl/label.h"

namespace lcl {

TLabel::TLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

}  // namespace lcl
