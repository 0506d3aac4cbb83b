/*
 * Implements a read-only scrolling text view whose lines stay in FText and become QStrings only
 * when measured, wrapped or painted. Wrap splits one line into display-row spans using cached
 * character widths, and RowCount, StepRows and RowOf convert between lines, rows and columns, so
 * scrolling and caret moves work in display rows while the scroll bar counts whole lines. The top
 * of the view is FTopLine/FTopRow, bounded by FLastTop, which UpdateScrollBars recomputes after
 * text, size or font changes before SetTop clamps to it. Every caret change goes through
 * MoveCaret, which keeps or resets the anchor, brings the caret into sight, repaints and emits
 * CaretMoved.
 */
#include "Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// Pixels between the viewport's edge and the text: WrapWidth subtracts it on both sides, and row
// arithmetic subtracts it once at the top.
constexpr int Margin = 2;

} // namespace

TMemo::TMemo(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Long lines wrap: there is nothing to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Widths must be measured before UpdateScrollBars, because LastTop wraps lines through
    // Advance.
    MeasureFont();
    UpdateScrollBars();
}

TMemo::~TMemo() = default;

std::string_view TMemo::LineBytes(int index) const
{
    // A negative index reads as an empty line without asking FText. Any other index is passed on
    // as is, including LineCount(), which callers use for the line after the last line end.
    return index < 0 ? std::string_view() : FText.LineBytes(std::size_t(index));
}

QString TMemo::Line(int index) const
{
    const std::string_view bytes = LineBytes(index);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

int TMemo::LineLength(int line) const
{
    // Length in QString UTF-16 units, the unit of every column here, not in bytes: a character
    // outside the BMP counts two.
    return int(Line(line).size());
}

int TMemo::LineHeight() const
{
    // At least 1, so the divisions by row height never divide by zero.
    return std::max(1, fontMetrics().lineSpacing());
}

int TMemo::VisibleLines() const
{
    // Whole rows below the top margin, at least 1: a 100-pixel view with 16-pixel rows gives (100
    // - 2) / 16 = 6.
    return std::max(1, (viewport()->height() - Margin) / LineHeight());
}

int TMemo::TopLine() const
{
    return FTopLine;
}

void TMemo::MeasureFont()
{
    // Fractional widths: their sum is what the row's text takes when drawn.
    const QFontMetricsF metrics(font());
    // The floor of 1 holds even if every ASCII advance measures 0, so the RowCount shortcut still
    // scales with line length.
    FMaxAsciiAdvance = 1;
    for (int c = 0; c < 256; ++c) {
        FAdvances[c] = metrics.horizontalAdvance(QChar(char16_t(c)));
        if (c < 128)
            FMaxAsciiAdvance = std::max(FMaxAsciiAdvance, FAdvances[c]);
    }
    // Widths measured in the old font no longer hold, so the cache for other characters starts
    // over.
    FOtherAdvances.clear();
}

qreal TMemo::Advance(QChar c) const
{
    // Latin-1 characters come from the table filled by MeasureFont. Any other UTF-16 unit is
    // measured once and cached, which this const method can do because the cache is mutable.
    if (c.unicode() < 256)
        return FAdvances[c.unicode()];
    const auto known = FOtherAdvances.find(c.unicode());
    if (known != FOtherAdvances.end())
        return known->second;
    const qreal width = QFontMetricsF(font()).horizontalAdvance(c);
    FOtherAdvances.emplace(c.unicode(), width);
    return width;
}

int TMemo::WrapWidth() const
{
    return std::max(1, viewport()->width() - 2 * Margin);
}

std::vector<TMemo::TSpan> TMemo::Wrap(const QString& text) const
{
    // A row takes characters while they fit, blanks always (they may hang
    // past the edge); a row that must break breaks after its last blank, or
    // else before the first character that does not fit.
    std::vector<TSpan> rows;
    const int length = int(text.size());
    const qreal width = WrapWidth();
    int start = 0;
    // A do-while, so an empty line still yields the one row {0, 0}, which callers index as row 0.
    do {
        qreal x = 0;
        int at = start;
        int afterBlank = -1;
        while (at < length) {
            const QChar c = text.at(at);
            const qreal advance = Advance(c);
            if (c == u' ') {
                x += advance;
                afterBlank = ++at;
                continue;
            }
            // The at > start test puts at least one character on each row, even one wider than the
            // view, so every row advances start.
            if (at > start && x + advance > width)
                break;
            x += advance;
            ++at;
        }
        // Only a row that stops before the line's end is adjusted. For "aa bb" where only "aa b"
        // fits, afterBlank is 3 and the rows are [0,3) and [3,5). Failing a blank, a break that
        // would split a surrogate pair moves one unit back.
        if (at < length) {
            if (afterBlank > start)
                at = afterBlank;
            else if (text.at(at).isLowSurrogate() && at > start + 1)
                --at;
        }
        rows.push_back({start, at});
        start = at;
    } while (start < length);
    return rows;
}

int TMemo::RowCount(int line) const
{
    const std::string_view bytes = LineBytes(line);
    // Skips conversion and wrapping: a pure ASCII line whose byte count times the widest ASCII
    // advance fits takes one row; e.g. 80 bytes at a widest advance of 8 need 640 pixels.
    if (qreal(bytes.size()) * FMaxAsciiAdvance <= qreal(WrapWidth())
        && std::all_of(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c < 0x80; }))
        return 1;
    // Otherwise the line is converted and fully wrapped just to count its rows.
    return int(Wrap(Line(line)).size());
}

std::vector<int> TMemo::RowStarts(int line) const
{
    std::vector<int> starts;
    for (const TSpan& span : Wrap(Line(line)))
        starts.push_back(span.Start);
    return starts;
}

int TMemo::RowOf(const std::vector<TSpan>& rows, int column)
{
    // A column where one row ends and the next begins is shown at the start
    // of the next row.
    for (std::size_t row = 0; row + 1 < rows.size(); ++row)
        if (column < rows[row].End)
            return int(row);
    // A column at or past every earlier row's end, including the line's length, falls on the last
    // row.
    return int(rows.size()) - 1;
}

TMemo::TRowPos TMemo::StepRows(TRowPos from, int rows) const
{
    TRowPos at = from;
    // Going forward uses up the current line's remaining rows, then continues at row 0 of the next
    // line. From row 1 of a 3-row line, stepping 4 leaves 4 - (3 - 1) = 2 to go on the next line.
    while (rows > 0) {
        const int count = RowCount(at.Line);
        if (at.Row + rows < count) {
            at.Row += rows;
            return at;
        }
        // Line LineCount() is the empty line after the final end, so stepping stops on its last
        // row.
        if (at.Line >= LineCount()) {
            at.Row = count - 1;
            return at;
        }
        rows -= count - at.Row;
        ++at.Line;
        at.Row = 0;
    }
    // Going backward enters each earlier line at its last row; leaving the current line costs
    // at.Row + 1 steps.
    while (rows < 0) {
        if (at.Row + rows >= 0) {
            at.Row += rows;
            return at;
        }
        if (at.Line == 0) {
            at.Row = 0;
            return at;
        }
        rows += at.Row + 1;
        --at.Line;
        at.Row = RowCount(at.Line) - 1;
    }
    return at;
}

namespace {

// Orders display rows by line first, then row. Equal positions are not before each other.
bool Before(int line, int row, int otherLine, int otherRow)
{
    return line < otherLine || (line == otherLine && row < otherRow);
}

} // namespace

TMemo::TRowPos TMemo::LastTop() const
{
    // The line after the last line end is where appending goes on: it counts.
    const TRowPos end{LineCount(), RowCount(LineCount()) - 1};
    // Steps back one row fewer than fit, so the end row sits at the bottom: with 6 visible rows
    // the top is 5 rows above the end, or 0,0 when the text is shorter.
    return StepRows(end, -(VisibleLines() - 1));
}

void TMemo::SetTop(TRowPos top)
{
    // A top past FLastTop, as last computed by UpdateScrollBars, is pulled back, so the view never
    // scrolls beyond the end.
    if (Before(FLastTop.Line, FLastTop.Row, top.Line, top.Row))
        top = FLastTop;
    // The row is clamped in case the line now wraps into fewer rows, as after widening the view.
    top.Row = std::clamp(top.Row, 0, RowCount(top.Line) - 1);
    FTopLine = top.Line;
    FTopRow = top.Row;
    // setValue may call scrollContentsBy; the flag makes it only repaint instead of overwriting
    // the row just set.
    FSettingScrollBar = true;
    verticalScrollBar()->setValue(FTopLine);
    FSettingScrollBar = false;
    viewport()->update();
}

void TMemo::scrollContentsBy(int, int)
{
    if (!FSettingScrollBar) {
        // Moved by the scroll bar or the wheel: whole lines, except that the
        // bar's end shows the end of the text.
        FTopLine = verticalScrollBar()->value();
        FTopRow = FTopLine == FLastTop.Line ? FLastTop.Row : 0;
    }
    viewport()->update();
}

void TMemo::Clear()
{
    FText.Clear();
    FCaretLine = 0;
    FCaretColumn = 0;
    FAnchor = {};
    FTopLine = 0;
    FTopRow = 0;
    // Scroll bars are updated before SetTop, so FLastTop reflects the empty text.
    UpdateScrollBars();
    SetTop({0, 0});
    emit CaretMoved();
}

void TMemo::AppendLines(std::string_view lines)
{
    // Nothing to append leaves the caret and view where they are and emits nothing.
    if (lines.empty())
        return;
    FText.AppendLines(lines);
    UpdateScrollBars();
    // Appending moves the caret to the end, and the view with it.
    FCaretLine = LineCount();
    FCaretColumn = 0;
    // The anchor goes with the caret, so any selection is dropped.
    FAnchor = {FCaretLine, 0};
    EnsureCaretVisible();
    viewport()->update();
    emit CaretMoved();
}

void TMemo::SetLine(int index, std::string_view text)
{
    if (index < 0)
        return;
    if (LineCount() <= index)
        FText.AppendLines(std::string(std::size_t(index - LineCount() + 1), '\n'));
    FText.SetLine(std::size_t(index), text);
    UpdateScrollBars();
    FCaretLine = index;
    // The caret lands at the end of the new text, with no selection.
    FCaretColumn = LineLength(index);
    FAnchor = {FCaretLine, FCaretColumn};
    EnsureCaretVisible();
    viewport()->update();
    emit CaretMoved();
}

void TMemo::UpdateScrollBars()
{
    // The range counts only lines, up to the last top's line; rows within a line are reached
    // through FTopRow.
    FLastTop = LastTop();
    const int visible = VisibleLines();
    QScrollBar* vertical = verticalScrollBar();
    // Changing the range can move the value and call scrollContentsBy; the flag keeps that from
    // resetting the top row.
    FSettingScrollBar = true;
    vertical->setRange(0, FLastTop.Line);
    vertical->setPageStep(visible);
    vertical->setSingleStep(1);
    FSettingScrollBar = false;
    // A new width or a shorter text may leave the top past its place.
    SetTop({FTopLine, FTopRow});
}

void TMemo::EnsureCaretVisible()
{
    // Compares the caret's display row with the top row and with the bottom row, VisibleLines() -
    // 1 rows below it.
    const std::vector<TSpan> rows = Wrap(Line(FCaretLine));
    const TRowPos caret{FCaretLine, RowOf(rows, FCaretColumn)};
    // Above the view: the caret's row becomes the top.
    if (Before(caret.Line, caret.Row, FTopLine, FTopRow)) {
        SetTop(caret);
        return;
    }
    const int visible = VisibleLines();
    const TRowPos bottom = StepRows({FTopLine, FTopRow}, visible - 1);
    // Below the view: it scrolls just enough to put the caret on the bottom row.
    if (Before(bottom.Line, bottom.Row, caret.Line, caret.Row))
        SetTop(StepRows(caret, -(visible - 1)));
}

void TMemo::MoveCaret(int line, int column, bool keepAnchor)
{
    // The line may be LineCount(), the empty line after the last end. The column is clamped to
    // that line's length in UTF-16 units.
    line = std::clamp(line, 0, LineCount());
    column = std::clamp(column, 0, LineLength(line));
    FCaretLine = line;
    FCaretColumn = column;
    // Without keepAnchor the anchor follows and the selection is dropped. With it, the anchor
    // stays and the selection runs from anchor to caret.
    if (!keepAnchor)
        FAnchor = {line, column};
    EnsureCaretVisible();
    viewport()->update();
    emit CaretMoved();
}

void TMemo::SelectLines(int first, int count)
{
    first = std::clamp(first, 0, LineCount());
    // last is at least first, and a count of 0 or less selects one line; e.g. first 4 and count 3
    // on 10 lines gives last 6.
    const int last = std::clamp(first + std::max(count, 1) - 1, first, std::max(LineCount() - 1, first));
    FAnchor = {first, 0};
    // The scroll bar is set before and after MoveCaret, because EnsureCaretVisible may move the
    // top to show the last line. The second call scrolls back to first, within the scroll bar's
    // range.
    verticalScrollBar()->setValue(first);
    MoveCaret(last, LineLength(last), true);
    verticalScrollBar()->setValue(first);
}

void TMemo::MoveCaretByRows(int rows, bool keepAnchor)
{
    // Up and down go by display rows and keep the caret's place in its row.
    const std::vector<TSpan> from = Wrap(Line(FCaretLine));
    const int row = RowOf(from, FCaretColumn);
    // offset is the caret's distance from its row's start and is kept on the target row. Column 25
    // on a row starting at 20 lands at column 5 of the target row, or at its end if that row is
    // shorter.
    const int offset = FCaretColumn - from[std::size_t(row)].Start;
    const TRowPos target = StepRows({FCaretLine, row}, rows);
    const std::vector<TSpan> spans = Wrap(Line(target.Line));
    const TSpan span = spans[std::size_t(target.Row)];
    int column = span.Start + std::min(offset, span.End - span.Start);
    // On a row that wraps, its end column belongs to the next row (see RowOf), so the caret steps
    // one back to stay on the target row.
    if (std::size_t(target.Row) + 1 < spans.size() && column == span.End && span.End > span.Start)
        --column;
    MoveCaret(target.Line, column, keepAnchor);
}

bool TMemo::HasSelection() const
{
    return FAnchor.Line != FCaretLine || FAnchor.Column != FCaretColumn;
}

void TMemo::SelectAll()
{
    FAnchor = {0, 0};
    MoveCaret(LineCount(), 0, true);
}

QString TMemo::SelectedText() const
{
    if (!HasSelection())
        return QString();
    TPosition from = FAnchor;
    TPosition to{FCaretLine, FCaretColumn};
    // Orders anchor and caret so that from comes first, since a selection may be made in either
    // direction.
    if (to.Line < from.Line || (to.Line == from.Line && to.Column < from.Column))
        std::swap(from, to);
    if (from.Line == to.Line)
        return Line(from.Line).mid(from.Column, to.Column - from.Column);
    QString text = Line(from.Line).mid(from.Column) + u'\n';
    // Middle lines are joined as bytes and converted once, not line by line.
    std::string between;
    for (int line = from.Line + 1; line < to.Line; ++line) {
        between.append(LineBytes(line));
        between.push_back('\n');
    }
    text += QString::fromUtf8(between.data(), qsizetype(between.size()));
    // The last line contributes up to the caret column, so a selection ending at column 0 ends
    // with the previous line's '\n'.
    return text + Line(to.Line).left(to.Column);
}

void TMemo::CopySelection() const
{
    if (HasSelection())
        QApplication::clipboard()->setText(SelectedText());
}

TMemo::TPosition TMemo::PositionAt(const QPoint& point) const
{
    // A point above the top margin maps to the row before the top, so dragging upward scrolls
    // back. StepRows clamps rows past either end of the text.
    const int row = point.y() < Margin ? -1 : (point.y() - Margin) / LineHeight();
    const TRowPos at = StepRows({FTopLine, FTopRow}, row);
    const QString text = Line(at.Line);
    const std::vector<TSpan> spans = Wrap(text);
    const TSpan span = spans[std::size_t(at.Row)];
    const QFontMetrics metrics = fontMetrics();
    const int x = point.x() - Margin;
    int column = span.Start;
    int advance = 0;
    // Stops at the first character whose midpoint lies right of x, so a click goes to the nearest
    // gap. With 8-pixel characters, x = 11 passes the first (midpoint 4) and stops before the
    // second (midpoint 12), giving column Start + 1.
    while (column < span.End) {
        const int next = advance + metrics.horizontalAdvance(text.at(column));
        if (x < (advance + next) / 2)
            break;
        advance = next;
        ++column;
    }
    // Right of a row that wraps: the caret stays on that row.
    if (std::size_t(at.Row) + 1 < spans.size() && column == span.End && span.End > span.Start)
        --column;
    return {at.Line, column};
}

void TMemo::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::Base));
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = LineHeight();
    const int bottom = viewport()->height();

    // Orders anchor and caret the same way SelectedText does.
    TPosition from = FAnchor;
    TPosition to{FCaretLine, FCaretColumn};
    if (to.Line < from.Line || (to.Line == from.Line && to.Column < from.Column))
        std::swap(from, to);
    const bool selection = HasSelection();

    int y = Margin;
    // Lines are drawn down to the viewport's bottom, through line LineCount() so the caret can
    // show on the empty line after the last end. Only these lines are wrapped.
    for (int line = FTopLine; line <= LineCount() && y < bottom; ++line) {
        const QString text = Line(line);
        const std::vector<TSpan> spans = Wrap(text);
        const bool selected = selection && line >= from.Line && line <= to.Line;
        // -1 hides the caret while the widget lacks focus, which is why focus changes repaint.
        const int caretRow = line == FCaretLine && hasFocus() ? RowOf(spans, FCaretColumn) : -1;
        for (int row = line == FTopLine ? FTopRow : 0; row < int(spans.size()) && y < bottom; ++row, y += lineHeight) {
            const TSpan span = spans[std::size_t(row)];
            const QString part = text.mid(span.Start, span.End - span.Start);
            const bool lastRow = row + 1 == int(spans.size());
            int first = 0;
            int last = 0;
            if (selected) {
                // The selection's columns on this row, clamped to its span; a row outside them
                // gets an empty range.
                first = std::clamp(line == from.Line ? from.Column : 0, span.Start, span.End);
                last = std::clamp(line == to.Line ? to.Column : int(text.size()), span.Start, span.End);
                const int x0 = Margin + metrics.horizontalAdvance(part.left(first - span.Start));
                int x1 = Margin + metrics.horizontalAdvance(part.left(last - span.Start));
                // A selected line end shows as a little more highlight.
                if (lastRow && line < to.Line)
                    x1 += metrics.averageCharWidth();
                if (x1 > x0)
                    painter.fillRect(QRect(x0, y, x1 - x0, lineHeight), colours.color(QPalette::Highlight));
            }
            if (!part.isEmpty()) {
                painter.setPen(colours.color(QPalette::Text));
                painter.drawText(Margin, y + metrics.ascent(), part);
                if (last > first) {
                    // The selected part again in the highlight's text colour.
                    painter.setPen(colours.color(QPalette::HighlightedText));
                    painter.drawText(Margin + metrics.horizontalAdvance(part.left(first - span.Start)),
                        y + metrics.ascent(), text.mid(first, last - first));
                }
            }
            if (row == caretRow) {
                const int x = Margin + metrics.horizontalAdvance(part.left(FCaretColumn - span.Start));
                painter.fillRect(QRect(x, y, 1, lineHeight), colours.color(QPalette::Text));
            }
        }
    }
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width changes wrapping and a new height the visible rows, so the last top and scroll
    // range are recomputed.
    UpdateScrollBars();
}

void TMemo::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Advances are remeasured before anything is rewrapped in the new font.
        MeasureFont();
        UpdateScrollBars();
        viewport()->update();
    }
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    // Copy and Select All are matched first, as the platform's standard key sequences.
    if (event == QKeySequence::Copy) {
        CopySelection();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        SelectAll();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        MoveCaretByRows(-1, extend);
        break;
    case Qt::Key_Down:
        MoveCaretByRows(1, extend);
        break;
    case Qt::Key_PageUp:
        MoveCaretByRows(-VisibleLines(), extend);
        break;
    case Qt::Key_PageDown:
        MoveCaretByRows(VisibleLines(), extend);
        break;
    case Qt::Key_Left:
        // Left at column 0 goes to the end of the previous line; Right at a line's end goes to the
        // start of the next, up to LineCount().
        if (FCaretColumn > 0)
            MoveCaret(FCaretLine, FCaretColumn - 1, extend);
        else if (FCaretLine > 0)
            MoveCaret(FCaretLine - 1, LineLength(FCaretLine - 1), extend);
        break;
    case Qt::Key_Right:
        if (FCaretColumn < LineLength(FCaretLine))
            MoveCaret(FCaretLine, FCaretColumn + 1, extend);
        else if (FCaretLine < LineCount())
            MoveCaret(FCaretLine + 1, 0, extend);
        break;
    case Qt::Key_Home:
        MoveCaret(control ? 0 : FCaretLine, 0, extend);
        break;
    case Qt::Key_End:
        if (control)
            MoveCaret(LineCount(), 0, extend);
        else
            MoveCaret(FCaretLine, LineLength(FCaretLine), extend);
        break;
    default:
        // Other keys pass to the base class instead of being taken here.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const TPosition at = PositionAt(event->position().toPoint());
    // Shift-click extends from the current anchor; a plain click moves the anchor too.
    MoveCaret(at.Line, at.Column, event->modifiers() & Qt::ShiftModifier);
    // mouseMoveEvent extends the selection only while this is set.
    FSelecting = true;
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !FSelecting)
        return;
    const TPosition at = PositionAt(event->position().toPoint());
    // The anchor stays where the press put it.
    MoveCaret(at.Line, at.Column, true);
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FSelecting = false;
    event->accept();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click selects the whole line.
    const TPosition at = PositionAt(event->position().toPoint());
    // The anchor is set before MoveCaret, which keeps it.
    FAnchor = {at.Line, 0};
    MoveCaret(at.Line, LineLength(at.Line), true);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"), this, &TMemo::CopySelection);
    copy->setEnabled(HasSelection());
    menu.addSeparator();
    menu.addAction(tr("Select &All"), this, &TMemo::SelectAll);
    // Actions added with QWidget::addAction follow the memo's own entries.
    if (!actions().isEmpty()) {
        menu.addSeparator();
        menu.addActions(actions());
    }
    menu.exec(event->globalPos());
}
