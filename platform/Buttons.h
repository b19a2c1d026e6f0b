#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>

// Where a speed button with a caption puts its glyph.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// The original's speed button: a flat tool button with a glyph, a group
// index (buttons of one group on one parent are mutually exclusive),
// AllowAllUp for toggles in a group of their own, and a down state. A
// caption (setText, "&" marks the accelerator) is drawn beside the glyph
// as Layout says; without one the glyph sits in the middle.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    int GroupIndex = 0;
    bool AllowAllUp = false;
    TButtonLayout Layout = blGlyphLeft;

    bool Down() const { return isChecked(); }
    void SetDown(bool down);
    // The glyph; a second image (the original's disabled picture) is optional.
    void SetGlyph(const QPixmap& up, const QPixmap& disabled = QPixmap());

    std::function<void(TSpeedButton*)> OnClick;
    std::function<void(TSpeedButton*)> OnDblClick;

    // What a click does: the group rule, then OnClick.
    void Click();

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap m_glyph;
    QPixmap m_disabled;
    bool m_pressed = false;
};

// A two-section header used as a splitter: the user drags the border after
// section 0; OnSizing follows every step.
class THeader : public QWidget {
    Q_OBJECT
public:
    explicit THeader(QWidget* parent = nullptr);

    int SectionWidth(int index) const;
    void SetSectionWidth(int index, int width);

    std::function<void(THeader*, int section, int width)> OnSizing;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int m_section0 = 120;
    bool m_dragging = false;
};

// The original's bitmap button: a push button with a glyph placed Margin
// pixels from the left edge (-1: glyph and caption centred together) and
// Spacing pixels before the caption. A button with a ModalResult ends the
// modal form it sits on with that result after its OnClick has run. The
// kinds OK and Cancel bring their glyph, result and Enter/Escape role.
enum TBitBtnKind { bkCustom, bkOK, bkCancel };

class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent = nullptr, TBitBtnKind kind = bkCustom);

    TBitBtnKind Kind() const { return m_kind; }
    int ModalResult = 0;
    int Margin = -1;
    int Spacing = 4;

    // The glyph; without a second image the disabled one is greyed from it.
    void SetGlyph(const QPixmap& up, const QPixmap& disabled = QPixmap());
    QPixmap Glyph() const { return m_glyph; }

    std::function<void(TBitBtn*)> OnClick;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void clicked();
    TBitBtnKind m_kind;
    QPixmap m_glyph;
    QPixmap m_disabled;
};

// A named bitmap button with its caption, bounds, margin and spacing, as a
// form lays out its buttons.
TBitBtn* NewBitBtn(QWidget* parent, TBitBtnKind kind, const QString& name, const QString& caption, const QRect& bounds,
                   int margin = -1, int spacing = 4);

// The original's radio button. The radio buttons on one parent are a group
// with one tab stop, the chosen button (the first one while none is
// chosen), so Tab enters the group there; the arrow keys move through the
// group and choose the button they move to, as a click on it would.
class TRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit TRadioButton(const QString& caption = QString(), QWidget* parent = nullptr);

protected:
    void checkStateSet() override;
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
