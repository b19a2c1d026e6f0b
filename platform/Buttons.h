#pragma once

#include <QPixmap>
#include <QToolButton>
#include <functional>

// The original's speed button: a flat tool button with a glyph, a group
// index (buttons of one group on one parent are mutually exclusive),
// AllowAllUp for toggles in a group of their own, and a down state.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    int GroupIndex = 0;
    bool AllowAllUp = false;

    bool Down() const { return isChecked(); }
    void SetDown(bool down);
    // The glyph; a second image (the original's disabled picture) is optional.
    void SetGlyph(const QPixmap& up, const QPixmap& disabled = QPixmap());

    std::function<void(TSpeedButton*)> OnClick;
    std::function<void(TSpeedButton*)> OnDblClick;

    // What a click does: the group rule, then OnClick.
    void Click();

protected:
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
