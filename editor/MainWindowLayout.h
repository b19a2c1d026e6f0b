#pragma once

#include <QRect>

// Where the main window's aligned panels go in its client area: the tool
// bar on top, the status line at the bottom (when shown), the header
// between them, the library pane left of the header's divider and the
// drawing area right of it, each leaving the header's 2-pixel gap. A
// window too narrow or too low for all of them gives the rest no negative
// sizes: what does not fit is 0 wide or high.
struct MainWindowLayout {
    QRect ToolBar;     // Panel1
    QRect StatusPanel; // StatusPanel, and Statusline inside it
    QRect StatusLine;
    QRect Header;
    QRect LibraryPane; // Panel3, and inside it the group bar and the library box
    QRect GroupBar;
    QRect LibraryBox;
    QRect DrawingArea; // DrumoBox
};

// Section0 is the width of the header's first section (the library pane's
// part, at least 0); the second section takes the rest of the header.
MainWindowLayout LayOutMainWindow(const QRect& Client, int Section0, bool StatusLineShown);
