#pragma once

#include "TFontText.h"

#include <QAbstractScrollArea>
#include <QString>

#include <string_view>
#include <unordered_map>
#include <vector>

class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;

// A read-only multi-line text view over a font data text (TFontText) that it
// owns and that holds its lines once: a million lines are appended in
// milliseconds and only the lines in sight are ever laid out. A line is a
// line of the text, never a display line: a line longer than the view's
// width is wrapped over several display rows (after a blank where there is
// one), and the view scrolls only up and down. The caret and a selection can
// be moved with the mouse and the keys, and the selection copied. The context
// menu offers Copy and Select All, then the actions added to the widget
// (QWidget::addAction).
class TMemo : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    int LineCount() const { return int(FText.Count()); }
    // The bytes of one line, without its end.
    std::string_view LineBytes(int index) const;
    QString Line(int index) const;
    // The text shown, as its file holds it.
    const TFontText& Text() const { return FText; }

    void Clear();
    // Appends whole lines, each ended by '\n' (a missing last end is added).
    // The caret moves to the end and the view follows it.
    void AppendLines(std::string_view lines);
    // Replaces the text of line index, adding empty lines up to it when the
    // text is shorter. The caret goes to the end of that line, in sight.
    void SetLine(int index, std::string_view text);

    int CaretLine() const { return FCaretLine; }
    int CaretColumn() const { return FCaretColumn; }
    // The first line in sight (its first display row in sight may be a
    // later one when the line is wrapped).
    int TopLine() const;
    int TopRow() const { return FTopRow; }
    // Display rows that fit the view's height.
    int VisibleLines() const;
    // Where each display row of a line starts, in characters of Line():
    // {0} for a line that fits the view's width.
    std::vector<int> RowStarts(int line) const;

    void SelectAll();
    // Selects the lines first to first + count - 1 whole (the caret at the
    // end of the last) and scrolls them into sight, the first one at the top.
    void SelectLines(int first, int count);
    bool HasSelection() const;
    QString SelectedText() const;
    void CopySelection() const;

signals:
    void CaretMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct TPosition {
        int Line = 0;
        int Column = 0;
    };
    // One display row: a line and a row of its wrapping.
    struct TRowPos {
        int Line = 0;
        int Row = 0;
    };
    // Columns [Start, End) of a line shown on one display row.
    struct TSpan {
        int Start = 0;
        int End = 0;
    };

    void UpdateScrollBars();
    void EnsureCaretVisible();
    void MoveCaret(int line, int column, bool keepAnchor);
    void MoveCaretByRows(int rows, bool keepAnchor);
    void SetTop(TRowPos top);
    TPosition PositionAt(const QPoint& point) const;
    int LineLength(int line) const;
    int LineHeight() const;
    int WrapWidth() const;
    qreal Advance(QChar c) const;
    void MeasureFont();
    std::vector<TSpan> Wrap(const QString& text) const;
    int RowCount(int line) const;
    static int RowOf(const std::vector<TSpan>& rows, int column);
    // The display row rows further on (back when negative), kept within the text.
    TRowPos StepRows(TRowPos from, int rows) const;
    // The top that shows the end of the text on the last row of the view.
    TRowPos LastTop() const;

    TFontText FText;

    // Widths of the first 256 characters in the view's font, for wrapping
    // without laying out; others are measured once and kept.
    qreal FAdvances[256] = {};
    // The widest of the first 128: a line of that many ASCII bytes or fewer
    // that fits at this width needs no wrapping.
    qreal FMaxAsciiAdvance = 1;
    mutable std::unordered_map<char16_t, qreal> FOtherAdvances;

    // The first display row in sight; TopLine is the scroll bar's value.
    int FTopLine = 0;
    int FTopRow = 0;
    TRowPos FLastTop;
    bool FSettingScrollBar = false;

    int FCaretLine = 0;
    int FCaretColumn = 0;
    TPosition FAnchor;
    bool FSelecting = false;
};
