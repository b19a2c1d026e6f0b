#pragma once

#include <QRect>
#include <QStyle>

class QScrollBar;

namespace testenv {
// Where the bar's style puts a part (arrow, page area, thumb) right now.
QRect ScrollBarPart(QScrollBar* bar, QStyle::SubControl sc);
}
