#include "platform/Buttons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setCheckable(true);
    setAutoRaise(false);
    setFocusPolicy(Qt::NoFocus);
}

void TSpeedButton::SetDown(bool down)
{
    if (down && GroupIndex > 0 && parentWidget()) {
        for (auto* other : parentWidget()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly))
            if (other != this && other->GroupIndex == GroupIndex)
                other->setChecked(false);
    }
    setChecked(down);
    update();
}

void TSpeedButton::SetGlyph(const QPixmap& up, const QPixmap& disabled)
{
    m_glyph = up;
    m_disabled = disabled;
    update();
}

void TSpeedButton::Click()
{
    if (GroupIndex == 0)
        setChecked(false);
    else if (AllowAllUp)
        SetDown(!Down());
    else
        SetDown(true);
    if (OnClick)
        OnClick(this);
}

void TSpeedButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    update();
    if (rect().contains(e->position().toPoint()) && isEnabled())
        Click();
}

void TSpeedButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The original reports the second press as a double click only to
    // grouped buttons that are down; others see another click.
    if (GroupIndex > 0 && Down() && OnDblClick)
        OnDblClick(this);
    else
        mousePressEvent(e);
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    opt.icon = QIcon();
    opt.text.clear();
    if (m_pressed || Down())
        opt.state |= QStyle::State_Sunken | QStyle::State_On;
    opt.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, this);
    if (Down() && !m_pressed) {
        // The down state of a toggle shows a dithered face, as on the original.
        p.fillRect(rect().adjusted(2, 2, -2, -2), QBrush(QColor(255, 255, 255), Qt::Dense4Pattern));
    }
    const QPixmap& g = (!isEnabled() && !m_disabled.isNull()) ? m_disabled : m_glyph;
    if (!g.isNull()) {
        QPoint at((width() - g.width()) / 2, (height() - g.height()) / 2);
        if (m_pressed || Down())
            at += QPoint(1, 1);
        p.drawPixmap(at, g);
    }
}

THeader::THeader(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SplitHCursor);
}

int THeader::SectionWidth(int index) const
{
    return index == 0 ? m_section0 : qMax(0, width() - m_section0);
}

void THeader::SetSectionWidth(int index, int w)
{
    if (index == 0)
        m_section0 = qMax(0, w);
    update();
}

void THeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().dark().color());
    p.drawLine(m_section0, 0, m_section0, height());
}

void THeader::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && qAbs(e->position().toPoint().x() - m_section0) <= 4)
        m_dragging = true;
}

void THeader::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging)
        return;
    int w = qBound(0, e->position().toPoint().x(), qMax(0, width() - 4));
    if (w == m_section0)
        return;
    m_section0 = w;
    update();
    if (OnSizing)
        OnSizing(this, 0, w);
}

void THeader::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}
