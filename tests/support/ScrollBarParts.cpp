/*
 * Fills a style option from the bar's public state and asks its style for the rectangle of one
 * part.
 */
#include "support/ScrollBarParts.h"

#include <QScrollBar>
#include <QStyleOptionSlider>

namespace testenv {

QRect ScrollBarPart(QScrollBar* bar, QStyle::SubControl sc)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    // Differs from value() while the thumb is dragged with tracking off.
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, bar);
}

}
