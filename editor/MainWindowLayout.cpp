/*
 * Splits the client rectangle from the outside in: tool bar and status bar first, the header from
 * what is left, then the panes on either side of its divider. StatusLine is relative to
 * StatusPanel, and GroupBar and LibraryBox are relative to LibraryPane.
 */
#include "editor/MainWindowLayout.h"

#include <algorithm>

namespace {
constexpr int kToolBarHeight = 31;
constexpr int kStatusHeight = 21;
constexpr int kStatusLineHeight = 19;
constexpr int kGroupBarHeight = 19;
}

MainWindowLayout LayOutMainWindow(const QRect& R, int Section0, bool StatusLineShown)
{
    MainWindowLayout l;
    l.ToolBar = QRect(0, 0, R.width(), kToolBarHeight);
    l.StatusPanel = QRect(0, R.height() - kStatusHeight, R.width(), kStatusHeight);
    l.StatusLine = QRect(0, kStatusHeight - kStatusLineHeight, R.width(), kStatusLineHeight);

    const int s = StatusLineShown ? kStatusHeight : 0;
    const int top = R.top() + kToolBarHeight;
    // QRect::bottom() is top + height - 1, hence the + 1; a 480-pixel client with the status line
    // leaves 428.
    const int height = std::max(0, R.bottom() + 1 - R.top() - s - kToolBarHeight);
    l.Header = QRect(R.left(), top, R.width(), height);
    // In a 640-pixel header, Section0 = 200 gives a pane 199 wide and a drawing area 438 wide from
    // 201.
    const int w0 = std::max(0, Section0);
    const int w1 = std::max(0, l.Header.width() - w0);
    l.LibraryPane = QRect(l.Header.x(), l.Header.y(), std::max(0, w0 - 1), l.Header.height());
    l.DrawingArea = QRect(w0 + 1, l.Header.y(), std::max(0, w1 - 2), l.Header.height());
    l.GroupBar = QRect(0, 0, l.LibraryPane.width(), kGroupBarHeight);
    l.LibraryBox = QRect(0, kGroupBarHeight, l.LibraryPane.width(), std::max(0, l.LibraryPane.height() - kGroupBarHeight));
    return l;
}
