/*
 * Draws and drives four custom Qt controls: a grouped speed button, a two-part splitter header, a
 * glyph button and a radio button. The speed button takes over the mouse handling: a press only
 * arms it, and the release leads to Click, which sets the down state and then calls the handler.
 * The glyph button keeps Qt's clicking and adds its handler and the closing of the dialog. Both
 * let the style paint an empty button and place glyph and caption themselves. The radio buttons
 * share no group object; they find their siblings through the parent whenever the tab stop has to
 * move.
 */
#include "platform/Buttons.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <algorithm>

#include "platform/Dialogs.h"

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setCheckable(true);
    setAutoRaise(false);
    setFocusPolicy(Qt::NoFocus);
}

// Siblings are released before this button goes down, and only direct children of the same parent
// count. No handler runs, so code can set the state without causing a click.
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

// Group 0 never stays down after a click. In another group a click toggles if AllowAllUp is set;
// otherwise a button already down stays down. OnClick runs last and therefore sees the new Down().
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

// The base class is not called, so Qt's own toggling of a checkable button does not interfere with
// the group rule in Click.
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
    // Cleared before Click, so a handler that repaints or opens a dialog finds the button no
    // longer pressed. A release outside the button ends the press without a click.
    m_pressed = false;
    update();
    if (rect().contains(e->position().toPoint()) && isEnabled())
        Click();
}

// After OnDblClick the button is not armed, so the release that follows does nothing. On the other
// path the press arms it and that release makes a second click.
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
    const QPoint shift = (m_pressed || Down()) ? QPoint(1, 1) : QPoint(0, 0);
    if (text().isEmpty()) {
        if (!g.isNull())
            p.drawPixmap(QPoint((width() - g.width()) / 2, (height() - g.height()) / 2) + shift, g);
        return;
    }
    // Glyph and caption together in the middle, 4 pixels apart.
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    // Measured with the same flags as the drawing, so the accelerator's "&" takes no width.
    const QSize ts = fontMetrics().size(flags, text());
    const QSize gs = g.isNull() ? QSize(0, 0) : g.size();
    const int gap = g.isNull() ? 0 : 4;
    const bool vertical = Layout == blGlyphTop || Layout == blGlyphBottom;
    // Example for the glyph on the left: a 16 pixel glyph and a 40 pixel caption in a 100 pixel
    // button give 16 + 4 + 40 = 60, so the glyph starts at 20 and the caption at 40.
    const int totalW = vertical ? qMax(gs.width(), ts.width()) : gs.width() + gap + ts.width();
    const int totalH = vertical ? gs.height() + gap + ts.height() : qMax(gs.height(), ts.height());
    const int x0 = (width() - totalW) / 2, y0 = (height() - totalH) / 2;
    QRect glyphAt, textAt;
    switch (Layout) {
    case blGlyphTop:
        glyphAt = QRect(QPoint((width() - gs.width()) / 2, y0), gs);
        textAt = QRect(0, y0 + gs.height() + gap, width(), ts.height());
        break;
    case blGlyphBottom:
        textAt = QRect(0, y0, width(), ts.height());
        glyphAt = QRect(QPoint((width() - gs.width()) / 2, y0 + ts.height() + gap), gs);
        break;
    case blGlyphRight:
        textAt = QRect(x0, 0, ts.width(), height());
        glyphAt = QRect(QPoint(x0 + ts.width() + gap, (height() - gs.height()) / 2), gs);
        break;
    default:
        glyphAt = QRect(QPoint(x0, (height() - gs.height()) / 2), gs);
        textAt = QRect(x0 + gs.width() + gap, 0, ts.width(), height());
        break;
    }
    if (!g.isNull())
        p.drawPixmap(glyphAt.topLeft() + shift, g);
    style()->drawItemText(&p, textAt.translated(shift), flags, palette(), isEnabled(), text(), QPalette::ButtonText);
}

bool TSpeedButton::event(QEvent* e)
{
    // The caption's accelerator clicks the button as the mouse does.
    if (e->type() == QEvent::Shortcut) {
        if (isEnabled())
            Click();
        // Handled even when disabled; otherwise Qt's own shortcut handling would click the button
        // past the group rule.
        return true;
    }
    return QToolButton::event(e);
}

THeader::THeader(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SplitHCursor);
}

// Any index but 0 gives the rest of the width, at least 0 when the border lies beyond the right
// edge.
int THeader::SectionWidth(int index) const
{
    return index == 0 ? m_section0 : qMax(0, width() - m_section0);
}

// Other indexes change nothing, since the second section is always the remainder. OnSizing is not
// called from here.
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
    // The border stays 4 pixels short of the right edge, within reach of the next grab: at width
    // 200, a mouse at 230 gives 196.
    int w = qBound(0, e->position().toPoint().x(), qMax(0, width() - 4));
    if (w == m_section0)
        return;
    // Stored before OnSizing, so the handler reads the new width from SectionWidth.
    m_section0 = w;
    update();
    if (OnSizing)
        OnSizing(this, 0, w);
}

void THeader::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

namespace {

// The glyphs of the OK and Cancel kinds: a green tick and a red cross.
QPixmap kindGlyph(TBitBtnKind kind)
{
    if (kind == bkCustom)
        return QPixmap();
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    if (kind == bkOK) {
        p.setPen(QPen(QColor(0, 128, 0), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        const QPoint tick[] = {{3, 9}, {7, 13}, {15, 4}};
        p.drawPolyline(tick, 3);
    } else {
        p.setPen(QPen(QColor(192, 0, 0), 2, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(4, 4, 13, 13);
        p.drawLine(13, 4, 4, 13);
    }
    return pm;
}

// "&Font" is drawn as "Font"; "&&" stands for one "&".
QString withoutMnemonic(const QString& s)
{
    QString r;
    for (int i = 0; i < s.size(); ++i) {
        // A single "&" at the very end has nothing to mark and is kept.
        if (s[i] == '&' && i + 1 < s.size())
            ++i;
        r += s[i];
    }
    return r;
}

} // namespace

TBitBtn::TBitBtn(QWidget* parent, TBitBtnKind kind) : QPushButton(parent), m_kind(kind)
{
    m_glyph = kindGlyph(kind);
    if (kind == bkOK) {
        setText("OK");
        ModalResult = mrOk;
        setDefault(true);
    } else if (kind == bkCancel) {
        setText("Abbrechen");
        ModalResult = mrCancel;
    }
    // The private slot hides the signal of the same name, so the signal has to be named through
    // QPushButton.
    connect(this, &QPushButton::clicked, this, &TBitBtn::clicked);
}

TBitBtn* NewBitBtn(QWidget* parent, TBitBtnKind kind, const QString& name, const QString& caption, const QRect& bounds,
                   int margin, int spacing)
{
    auto* b = new TBitBtn(parent, kind);
    b->setObjectName(name);
    // Replaces the caption the kind has set, even with an empty one; the kind's glyph and
    // ModalResult stay.
    b->setText(caption);
    b->setGeometry(bounds);
    b->Margin = margin;
    b->Spacing = spacing;
    return b;
}

void TBitBtn::SetGlyph(const QPixmap& up, const QPixmap& disabled)
{
    m_glyph = up;
    m_disabled = disabled;
    update();
}

void TBitBtn::clicked()
{
    if (OnClick)
        OnClick(this);
    // Read after OnClick, so the handler can set ModalResult to 0 to keep the dialog open. Nothing
    // closes if the window is not a QDialog.
    if (ModalResult != 0)
        if (auto* form = qobject_cast<QDialog*>(window()))
            form->done(ModalResult);
}

QSize TBitBtn::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(withoutMnemonic(text()));
    const int glyphWidth = m_glyph.isNull() ? 0 : m_glyph.width() + Spacing;
    // With Margin -1 each side counts 6 pixels: a caption of 80 and a glyph of 18 with Spacing 4
    // give 80 + 22 + 12 = 114. A caption of 20 gives 54 and is raised to 75.
    return {std::max(75, textWidth + glyphWidth + 2 * std::max(Margin, 6)), 25};
}

void TBitBtn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);

    QPixmap glyph = m_glyph;
    if (!isEnabled() && !glyph.isNull())
        glyph = m_disabled.isNull() ? style()->generatedIconPixmap(QIcon::Disabled, m_glyph, &opt) : m_disabled;
    const int glyphWidth = glyph.isNull() ? 0 : glyph.width();
    const int textWidth = fontMetrics().horizontalAdvance(withoutMnemonic(text()));
    // Spacing counts only between two visible parts; otherwise a lone glyph or caption would sit
    // off centre.
    const int gap = glyphWidth > 0 && textWidth > 0 ? Spacing : 0;
    // Example for a negative Margin: width 100, glyph 18, gap 4 and caption 38 leave 40, so the
    // glyph starts at 20 and the caption at 42.
    int x = Margin < 0 ? (width() - glyphWidth - gap - textWidth) / 2 : Margin;
    int dy = 0;
    if (isDown()) {
        x += style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this);
        dy = style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this);
    }
    if (!glyph.isNull())
        p.drawPixmap(x, (height() - glyph.height()) / 2 + dy, glyph);
    x += glyphWidth + gap;
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &opt, this))
        flags |= Qt::TextHideMnemonic;
    style()->drawItemText(&p, QRect(x, dy, width() - x, height()), flags, palette(), isEnabled(), text(),
                          QPalette::ButtonText);
}

namespace {

// Radio buttons in a nested container are not direct children and form a group of their own.
// Without a parent the list is empty, and placeTabStop then changes nothing.
QList<TRadioButton*> groupOf(const QWidget* button)
{
    QWidget* parent = button->parentWidget();
    return parent ? parent->findChildren<TRadioButton*>(Qt::FindDirectChildrenOnly) : QList<TRadioButton*>{};
}

// The tab stop goes to the chosen button of the group, or to its first.
// While a choice changes, the button chosen before is still marked until
// it hears of it; the member just chosen wins.
void placeTabStop(const TRadioButton* member)
{
    const QList<TRadioButton*> group = groupOf(member);
    const TRadioButton* stop = group.isEmpty() ? nullptr : group.first();
    for (TRadioButton* b : group)
        if (b->isChecked())
            stop = b;
    if (member->isChecked())
        stop = member;
    for (TRadioButton* b : group) {
        const Qt::FocusPolicy p = b->focusPolicy();
        // Only the tab bit changes, so focus by mouse click stays as it was.
        b->setFocusPolicy(b == stop ? Qt::FocusPolicy(p | Qt::TabFocus) : Qt::FocusPolicy(p & ~Qt::TabFocus));
    }
}

} // namespace

TRadioButton::TRadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent)
{
    // The new button is already among its parent's children here. With none chosen the first keeps
    // the tab stop and later ones lose theirs.
    placeTabStop(this);
}

// Qt also calls this for the button that loses the choice, so the tab stop is settled again once
// the old mark is gone.
void TRadioButton::checkStateSet()
{
    QRadioButton::checkStateSet();
    placeTabStop(this);
}

void TRadioButton::focusInEvent(QFocusEvent* e)
{
    // Qt moves the group's tab stop to the button with the focus.
    QRadioButton::focusInEvent(e);
    placeTabStop(this);
}

void TRadioButton::keyPressEvent(QKeyEvent* e)
{
    // Qt moves the focus first; the code below then looks at where it went. If Qt has already
    // chosen the new button, isChecked() prevents a second click; if the focus stayed here,
    // nothing is chosen.
    QRadioButton::keyPressEvent(e);
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Qt chooses on the way only from a chosen button.
        if (auto* now = qobject_cast<TRadioButton*>(QApplication::focusWidget());
            now && now != this && now->parentWidget() == parentWidget() && !now->isChecked())
            now->click();
        break;
    default:
        break;
    }
}
