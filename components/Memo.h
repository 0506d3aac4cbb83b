#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;

// A read-only multi-line text view whose lines live in one buffer of UTF-8
// text with a table of line starts, so that a million lines are appended in
// milliseconds and only the lines in sight are ever laid out. A line is a
// line of the text, never a display line: long lines scroll sideways. The
// caret and a selection can be moved with the mouse and the keys, and the
// selection copied. The context menu offers Copy and Select All, then the
// actions added to the widget (QWidget::addAction).
class TMemo : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    int LineCount() const { return FLineCount; }
    // The bytes of one line, without its end.
    std::string_view LineBytes(int index) const;
    QString Line(int index) const;
    // The text in pieces of whole lines, each line followed by '\n'.
    int PieceCount() const { return int(FPieces.size()); }
    std::string_view Piece(int index) const { return FPieces[std::size_t(index)].Text; }

    void Clear();
    // Appends whole lines, each ended by '\n' (a missing last end is added).
    // The caret moves to the end and the view follows it.
    void AppendLines(std::string_view lines);
    // Replaces the text of line index, adding empty lines up to it when the
    // text is shorter. The caret goes to the end of that line, in sight.
    void SetLine(int index, std::string_view text);

    int CaretLine() const { return FCaretLine; }
    int CaretColumn() const { return FCaretColumn; }
    // The first line in sight.
    int TopLine() const;
    // Lines that fit the view's height.
    int VisibleLines() const;

    void SelectAll();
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
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct TPosition {
        int Line = 0;
        int Column = 0;
    };

    void UpdateScrollBars();
    void EnsureCaretVisible();
    void MoveCaret(int line, int column, bool keepAnchor);
    TPosition PositionAt(const QPoint& point) const;
    int LineLength(int line) const;
    int LineHeight() const;
    void NoteLongest(std::size_t from);

    // Lines are kept in pieces of about a megabyte that never move once
    // written, so that growing the text copies nothing.
    struct TPiece {
        std::string Text;
        // Where each line of the piece starts in Text.
        std::vector<std::uint32_t> Starts;
    };
    int PieceOf(int line) const;
    std::pair<std::size_t, std::size_t> LineSpan(int line) const;

    std::vector<TPiece> FPieces;
    // The number of the first line of each piece.
    std::vector<int> FFirstLines;
    int FLineCount = 0;
    int FLongestLine = -1;
    std::size_t FLongestBytes = 0;
    int FLongestWidth = 0;

    int FCaretLine = 0;
    int FCaretColumn = 0;
    TPosition FAnchor;
    bool FSelecting = false;
};
