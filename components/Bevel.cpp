/*
 * Paints a bevel line or frame from two colours, button shadow and button highlight, which swap
 * places for the raised style. The setters repaint only when the value actually changes, and a
 * spacer draws nothing.
 */
#include "Bevel.h"

#include "QtAdapters.h"

#include <QPainter>

#include <utility>

TBevel::TBevel(QWidget* parent)
    : QWidget(parent)
{
    // Clicks pass through to the widgets beneath, and the bevel never takes the keyboard focus.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TBevel::SetShape(TBevel::TBevelShape value)
{
    if (value == FShape)
        return;
    FShape = value;
    update();
}

void TBevel::SetStyle(TBevel::TBevelStyle value)
{
    if (value == FStyle)
        return;
    FStyle = value;
    update();
}

void TBevel::paintEvent(QPaintEvent*)
{
    if (FShape == bsSpacer)
        return;
    // Lowered: shadow first (top, left), highlight after; raised the other way.
    QColor first = ToQColor(clBtnShadow);
    QColor second = ToQColor(clBtnHighlight);
    if (FStyle == bsRaised)
        std::swap(first, second);

    QPainter painter(this);
    const int w = width(), h = height();
    auto line = [&](const QColor& color, int x1, int y1, int x2, int y2) {
        painter.setPen(color);
        painter.drawLine(x1, y1, x2, y2);
    };
    switch (FShape) {
    case bsBox:
        line(first, 0, 0, w - 1, 0);
        line(first, 0, 0, 0, h - 1);
        line(second, 0, h - 1, w - 1, h - 1);
        line(second, w - 1, 0, w - 1, h - 1);
        break;
    case bsFrame:
        // An etched frame: two boxes, one pixel apart.
        painter.setPen(first);
        // With a one-pixel pen, drawRect covers w - 1 by h - 1 pixels including its right and
        // bottom edges. For w = 10 the first box spans x 0 to 8 and the second x 1 to 9.
        painter.drawRect(0, 0, w - 2, h - 2);
        painter.setPen(second);
        painter.drawRect(1, 1, w - 2, h - 2);
        break;
    case bsTopLine:
        line(first, 0, 0, w - 1, 0);
        line(second, 0, 1, w - 1, 1);
        break;
    case bsBottomLine:
        // The two lines take the last two rows, h - 2 and h - 1, so the dark line of the lowered
        // style sits above the light one.
        line(first, 0, h - 2, w - 1, h - 2);
        line(second, 0, h - 1, w - 1, h - 1);
        break;
    case bsLeftLine:
        line(first, 0, 0, 0, h - 1);
        line(second, 1, 0, 1, h - 1);
        break;
    case bsRightLine:
        line(first, w - 2, 0, w - 2, h - 1);
        line(second, w - 1, 0, w - 1, h - 1);
        break;
    case bsSpacer:
        break;
    }
}
