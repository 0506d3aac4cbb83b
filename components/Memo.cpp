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
#include <cstring>

namespace {

constexpr int Margin = 2;
constexpr std::size_t PieceBytes = std::size_t(1) << 20;

} // namespace

TMemo::TMemo(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    UpdateScrollBars();
}

TMemo::~TMemo() = default;

int TMemo::PieceOf(int line) const
{
    return int(std::upper_bound(FFirstLines.begin(), FFirstLines.end(), line) - FFirstLines.begin()) - 1;
}

std::pair<std::size_t, std::size_t> TMemo::LineSpan(int line) const
{
    const TPiece& piece = FPieces[std::size_t(PieceOf(line))];
    const std::size_t local = std::size_t(line - FFirstLines[std::size_t(PieceOf(line))]);
    const std::size_t start = piece.Starts[local];
    const std::size_t end = local + 1 < piece.Starts.size() ? piece.Starts[local + 1] : piece.Text.size();
    return {start, end - start - 1};
}

std::string_view TMemo::LineBytes(int index) const
{
    if (index < 0 || index >= LineCount())
        return {};
    const auto [start, length] = LineSpan(index);
    return std::string_view(FPieces[std::size_t(PieceOf(index))].Text).substr(start, length);
}

QString TMemo::Line(int index) const
{
    const std::string_view bytes = LineBytes(index);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

int TMemo::LineLength(int line) const
{
    return int(Line(line).size());
}

int TMemo::LineHeight() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

int TMemo::VisibleLines() const
{
    return std::max(1, (viewport()->height() - Margin) / LineHeight());
}

int TMemo::TopLine() const
{
    return verticalScrollBar()->value();
}

void TMemo::Clear()
{
    std::vector<TPiece>().swap(FPieces);
    std::vector<int>().swap(FFirstLines);
    FLineCount = 0;
    FLongestLine = -1;
    FLongestBytes = 0;
    FLongestWidth = 0;
    FCaretLine = 0;
    FCaretColumn = 0;
    FAnchor = {};
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit CaretMoved();
}

void TMemo::NoteLongest(std::size_t from)
{
    // The widest line is looked for among the longest in bytes: the view's
    // sideways range then costs one measurement per new record.
    for (int line = int(from); line < LineCount(); ++line) {
        const std::size_t bytes = LineBytes(line).size();
        if (bytes > FLongestBytes || FLongestLine < 0) {
            FLongestBytes = bytes;
            FLongestLine = line;
            FLongestWidth = fontMetrics().horizontalAdvance(Line(line));
        }
    }
}

void TMemo::AppendLines(std::string_view lines)
{
    if (lines.empty())
        return;
    const int firstNew = LineCount();
    if (FPieces.empty() || FPieces.back().Text.size() + lines.size() + 1 > std::max(PieceBytes, FPieces.back().Text.capacity())) {
        FPieces.emplace_back();
        FPieces.back().Text.reserve(std::max(PieceBytes, lines.size() + 1));
        FFirstLines.push_back(LineCount());
    }
    TPiece& piece = FPieces.back();
    const std::size_t base = piece.Text.size();
    piece.Text.append(lines);
    if (piece.Text.back() != '\n')
        piece.Text.push_back('\n');
    const char* data = piece.Text.data();
    const std::size_t end = piece.Text.size();
    for (std::size_t at = base; at < end;) {
        piece.Starts.push_back(std::uint32_t(at));
        const void* found = std::memchr(data + at, '\n', end - at);
        at = std::size_t(static_cast<const char*>(found) - data) + 1;
        ++FLineCount;
    }
    NoteLongest(std::size_t(firstNew));
    UpdateScrollBars();
    // Appending moves the caret to the end, and the view with it.
    FCaretLine = LineCount();
    FCaretColumn = 0;
    FAnchor = {FCaretLine, 0};
    EnsureCaretVisible();
    viewport()->update();
    emit CaretMoved();
}

void TMemo::SetLine(int index, std::string_view text)
{
    if (index < 0)
        return;
    while (LineCount() <= index)
        AppendLines("\n");
    TPiece& piece = FPieces[std::size_t(PieceOf(index))];
    const std::size_t local = std::size_t(index - FFirstLines[std::size_t(PieceOf(index))]);
    const auto [start, oldLength] = LineSpan(index);
    piece.Text.replace(start, oldLength, text.data(), text.size());
    if (text.size() != oldLength) {
        const std::int64_t shift = std::int64_t(text.size()) - std::int64_t(oldLength);
        for (std::size_t i = local + 1; i < piece.Starts.size(); ++i)
            piece.Starts[i] = std::uint32_t(std::int64_t(piece.Starts[i]) + shift);
    }
    if (index == FLongestLine || text.size() > FLongestBytes) {
        // Measured anew from the start only when the record line shrank.
        if (index == FLongestLine && text.size() < FLongestBytes) {
            FLongestLine = -1;
            FLongestBytes = 0;
            NoteLongest(0);
        } else {
            FLongestLine = index;
            FLongestBytes = text.size();
            FLongestWidth = fontMetrics().horizontalAdvance(Line(index));
        }
    }
    UpdateScrollBars();
    FCaretLine = index;
    FCaretColumn = LineLength(index);
    FAnchor = {FCaretLine, FCaretColumn};
    EnsureCaretVisible();
    viewport()->update();
    emit CaretMoved();
}

void TMemo::UpdateScrollBars()
{
    const int visible = VisibleLines();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, LineCount() + 1 - visible));
    vertical->setPageStep(visible);
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = FLongestWidth + 2 * Margin + 2;
    horizontal->setRange(0, std::max(0, width - viewport()->width()));
    horizontal->setPageStep(std::max(1, viewport()->width()));
    horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
}

void TMemo::EnsureCaretVisible()
{
    QScrollBar* vertical = verticalScrollBar();
    const int visible = VisibleLines();
    if (FCaretLine < vertical->value())
        vertical->setValue(FCaretLine);
    else if (FCaretLine >= vertical->value() + visible)
        vertical->setValue(FCaretLine - visible + 1);
    QScrollBar* horizontal = horizontalScrollBar();
    const int x = Margin + fontMetrics().horizontalAdvance(Line(FCaretLine).left(FCaretColumn));
    if (x < horizontal->value())
        horizontal->setValue(std::max(0, x - viewport()->width() / 2));
    else if (x >= horizontal->value() + viewport()->width() - Margin)
        horizontal->setValue(x - viewport()->width() + 4 * Margin);
}

void TMemo::MoveCaret(int line, int column, bool keepAnchor)
{
    line = std::clamp(line, 0, LineCount());
    column = std::clamp(column, 0, LineLength(line));
    FCaretLine = line;
    FCaretColumn = column;
    if (!keepAnchor)
        FAnchor = {line, column};
    EnsureCaretVisible();
    viewport()->update();
    emit CaretMoved();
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
    if (to.Line < from.Line || (to.Line == from.Line && to.Column < from.Column))
        std::swap(from, to);
    if (from.Line == to.Line)
        return Line(from.Line).mid(from.Column, to.Column - from.Column);
    QString text = Line(from.Line).mid(from.Column) + u'\n';
    std::string between;
    for (int line = from.Line + 1; line < to.Line; ++line) {
        between.append(LineBytes(line));
        between.push_back('\n');
    }
    text += QString::fromUtf8(between.data(), qsizetype(between.size()));
    return text + Line(to.Line).left(to.Column);
}

void TMemo::CopySelection() const
{
    if (HasSelection())
        QApplication::clipboard()->setText(SelectedText());
}

TMemo::TPosition TMemo::PositionAt(const QPoint& point) const
{
    TPosition position;
    position.Line = std::clamp(TopLine() + (point.y() - Margin) / LineHeight(), 0, LineCount());
    if (point.y() < Margin)
        position.Line = std::max(0, TopLine() - 1);
    const QString text = Line(position.Line);
    const QFontMetrics metrics = fontMetrics();
    const int x = point.x() + horizontalScrollBar()->value() - Margin;
    int column = 0;
    int advance = 0;
    while (column < text.size()) {
        const int next = advance + metrics.horizontalAdvance(text.at(column));
        if (x < (advance + next) / 2)
            break;
        advance = next;
        ++column;
    }
    position.Column = column;
    return position;
}

void TMemo::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::Base));
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = LineHeight();
    const int left = Margin - horizontalScrollBar()->value();
    const int top = TopLine();
    const int last = std::min(LineCount(), top + VisibleLines() + 1);

    TPosition from = FAnchor;
    TPosition to{FCaretLine, FCaretColumn};
    if (to.Line < from.Line || (to.Line == from.Line && to.Column < from.Column))
        std::swap(from, to);
    const bool selection = HasSelection();

    for (int line = top; line <= last; ++line) {
        const int y = Margin + (line - top) * lineHeight;
        const QString text = Line(line);
        if (selection && line >= from.Line && line <= to.Line) {
            const int startColumn = line == from.Line ? from.Column : 0;
            const int x0 = left + metrics.horizontalAdvance(text.left(startColumn));
            int x1 = line == to.Line ? left + metrics.horizontalAdvance(text.left(to.Column))
                                     : left + metrics.horizontalAdvance(text) + metrics.averageCharWidth();
            if (x1 > x0)
                painter.fillRect(QRect(x0, y, x1 - x0, lineHeight), colours.color(QPalette::Highlight));
        }
        if (!text.isEmpty()) {
            painter.setPen(colours.color(QPalette::Text));
            painter.drawText(left, y + metrics.ascent(), text);
            if (selection && line >= from.Line && line <= to.Line) {
                // The selected part again in the highlight's text colour.
                const int startColumn = line == from.Line ? from.Column : 0;
                const int endColumn = line == to.Line ? to.Column : int(text.size());
                if (endColumn > startColumn) {
                    painter.setPen(colours.color(QPalette::HighlightedText));
                    painter.drawText(left + metrics.horizontalAdvance(text.left(startColumn)), y + metrics.ascent(),
                        text.mid(startColumn, endColumn - startColumn));
                }
            }
        }
        if (line == FCaretLine && hasFocus()) {
            const int x = left + metrics.horizontalAdvance(text.left(FCaretColumn));
            painter.fillRect(QRect(x, y, 1, lineHeight), colours.color(QPalette::Text));
        }
    }
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TMemo::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FLongestLine = -1;
        FLongestBytes = 0;
        NoteLongest(0);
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
        MoveCaret(FCaretLine - 1, FCaretColumn, extend);
        break;
    case Qt::Key_Down:
        MoveCaret(FCaretLine + 1, FCaretColumn, extend);
        break;
    case Qt::Key_PageUp:
        MoveCaret(FCaretLine - VisibleLines(), FCaretColumn, extend);
        break;
    case Qt::Key_PageDown:
        MoveCaret(FCaretLine + VisibleLines(), FCaretColumn, extend);
        break;
    case Qt::Key_Left:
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
    MoveCaret(at.Line, at.Column, event->modifiers() & Qt::ShiftModifier);
    FSelecting = true;
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !FSelecting)
        return;
    const TPosition at = PositionAt(event->position().toPoint());
    MoveCaret(at.Line, at.Column, true);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click selects the whole line.
    const TPosition at = PositionAt(event->position().toPoint());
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
    if (!actions().isEmpty()) {
        menu.addSeparator();
        menu.addActions(actions());
    }
    menu.exec(event->globalPos());
}
