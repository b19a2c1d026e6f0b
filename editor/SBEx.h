#pragma once

#include <QPointer>
#include <QScrollArea>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Types.h"

class QScrollBar;
class TScrollBoxEx;

// Scroll-bar notification codes of the original platform.
enum : uint16_t {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

// Virtual key codes of the keys a control may claim as special.
enum : uint16_t {
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_ESCAPE = 27,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
};

// One scroll bar of a scroll box as the original has it: Range is the size
// of the scrolled content, Position the content point at the client's edge.
class TControlScrollBar {
public:
    int Position() const;
    void SetPosition(int Value);
    int Range() const { return m_range; }
    // An explicit range ends the box's automatic range, as on the original.
    void SetRange(int Value);
    // Pixels per arrow click.
    int Increment() const;
    void SetIncrement(int Value);
    bool IsVisible() const;

private:
    friend class TScrollBoxEx;
    TControlScrollBar(TScrollBoxEx* box, bool horz) : m_box(box), m_horz(horz) {}
    QScrollBar* bar() const;

    TScrollBoxEx* m_box;
    bool m_horz;
    int m_range = 0;
};

// The program's scroll box: the view follows the thumb while it is dragged
// (SmoothScrolling), OnScroll reports every scroll-bar action after the box
// has handled it, and OnWantSpecialKey lets the owner claim arrow keys etc.
// Controls inside the box go on Client(), which the parent chain skips, so
// their Parent is the box.
class TScrollBoxEx : public QScrollArea {
    Q_OBJECT
public:
    explicit TScrollBoxEx(QWidget* owner = nullptr);
    ~TScrollBoxEx() override;

    bool SmoothScrolling = true;

    std::function<void(TScrollBoxEx* Sender, uint16_t Code, bool Horz)> OnScroll;
    std::function<void(TScrollBoxEx* Sender, uint16_t CharCode, bool& Wanted)> OnWantSpecialKey;
    std::function<void(TScrollBoxEx* Sender, uint16_t& Key, TShiftState Shift)> OnKeyDown;
    std::function<void(TScrollBoxEx* Sender, QChar& Key)> OnKeyPress;
    std::function<void(TScrollBoxEx* Sender, uint16_t& Key, TShiftState Shift)> OnKeyUp;

    TControlScrollBar& HorzScrollBar() { return m_horz; }
    TControlScrollBar& VertScrollBar() { return m_vert; }

    // The surface the box's controls sit on; it spans the whole range.
    QWidget* Client() const { return m_client; }
    // Puts a control on the client and keeps it filling the client.
    void AlignClient(QWidget* child);

    // Without an explicit range, the range follows the controls on the client.
    bool AutoScroll() const { return m_autoScroll; }
    void SetAutoScroll(bool value);

    int ClientWidth() const;
    int ClientHeight() const;
    // Repaints the visible area at once.
    void Update();

    // Whether the box takes the special key (1) or leaves it to the usual
    // handling (0).
    int WantSpecialKey(uint16_t CharCode);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    friend class TControlScrollBar;
    class Bar;

    void connectBar(Bar* bar, bool horz);
    void barAction(Bar* bar, int action, bool horz);
    void thumbTrack(Bar* bar, int pos, bool horz);
    void thumbReleased(Bar* bar, bool horz);
    void scrolled(uint16_t code, bool horz);
    void updateClient();
    void watchChild(QObject* child);

    TControlScrollBar m_horz{this, true};
    TControlScrollBar m_vert{this, false};
    QWidget* m_client;
    std::vector<QPointer<QWidget>> m_aligned;
    bool m_autoScroll = true;
    bool m_inTrack = false;
    bool m_updating = false;
    bool m_destroying = false;
};
