#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
class TApplicationErrors;
class TImageAspect;
class TMemo;
class TSheetView;

// The sheet window: the main window's picture at a zoom of the user's
// choice with the grid of the typed cell size, what lies under the mouse,
// the sheet checks' findings and the cell-size guess. A click on a cell
// selects that glyph's rows in the text view; moving the caret there marks
// the glyph's cell here. It only reads the main window's state, except that
// Guess fills the size fields, and not while a conversion runs.
class TfmSheet : public QWidget {
    Q_OBJECT

public:
    // What the window follows in the main window.
    struct TSources {
        TImageAspect* Image = nullptr;
        QLineEdit* XSize = nullptr;
        QLineEdit* YSize = nullptr;
        TMemo* Memo = nullptr;
        std::function<QString()> FileName;
        std::function<bool()> Running;
        // Where the window's failures are shown.
        TApplicationErrors* Errors = nullptr;
    };

    TfmSheet(const TSources& sources, QWidget* parent = nullptr);
    ~TfmSheet() override;

    TSheetView* View() const { return svSheet; }
    QListWidget* FindingsList() const { return lbFindings; }
    QComboBox* ZoomBox() const { return cbZoom; }
    QPushButton* GuessButton() const { return btGuess; }
    // The status line: what lies under the mouse, and the grid or why there is none.
    QString PointText() const;
    QString GridText() const;

    // The index (from 0) of the first row line of glyph k in a complete text
    // of glyphs of the given height: line 6 + k x (height + 1), counted from 1.
    static std::int64_t FirstLineOf(std::int64_t glyph, std::uint32_t height);

    // Runs the checks now if they are due (they run once the window is idle).
    void FlushChecks();

    // Fills X Size and Y Size with the guess, except during a conversion.
    void btGuessClick();

private:
    void TakePicture();
    void TakeSizes();
    void RunChecks();
    void ShowPoint(const QPoint& pixel, bool inside);
    void SelectGlyphLines(std::int64_t column, std::int64_t row);
    void MarkCaretGlyph();
    void JumpToFinding(QListWidgetItem* item);
    // The height of the text's glyphs: its line 5 once complete, else the field.
    std::uint32_t TextGlyphHeight() const;

    TSources FSources;
    TApplicationErrors& FErrors;
    QComboBox* cbZoom = nullptr;
    QPushButton* btGuess = nullptr;
    TSheetView* svSheet = nullptr;
    QListWidget* lbFindings = nullptr;
    QLabel* lblPoint = nullptr;
    QLabel* lblGrid = nullptr;
    QTimer* FChecksTimer = nullptr;
    std::uint32_t FCellWidth = 0;
    std::uint32_t FCellHeight = 0;
    QElapsedTimer FFollowClock;
    QString FGridText;
    QString FGuessText;
    bool FApplyingGuess = false;
};
