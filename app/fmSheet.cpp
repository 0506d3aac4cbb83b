/*
 * Builds the sheet window and keeps it in step with the main window's picture, size fields and
 * text view through connections made in the constructor. A picture change goes to TakePicture,
 * which calls TakeSizes. TakeSizes rebuilds the grid and its status text, clears the findings and
 * restarts a zero-interval single-shot timer, so RunChecks runs once the event loop has no pending
 * events and a burst of changes costs one run. Hovers, cell clicks, finding clicks and caret moves
 * go to ShowPoint, SelectGlyphLines, JumpToFinding and MarkCaretGlyph, each called inside
 * FErrors.Guard.
 */
#include "fmSheet.h"

#include "EPlatformError.h"
#include "ImageAspect.h"
#include "Memo.h"
#include "SheetView.h"
#include "TApplicationErrors.h"
#include "TBitmap.h"
#include "TCellSizeGuess.h"
#include "TSheetChecks.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The zoom factors offered after Fit; each item's data is its factor, which the ZoomChanged
// handler looks up with findData.
constexpr int ZoomChoices[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};

// How often the view scrolls after the cell being read during a run.
constexpr qint64 FollowIntervalMs = 150;

// Item data roles for findings, starting at Qt::UserRole so they stay clear of Qt's own roles;
// frColumn and frRow hold -1 for a finding that belongs to no glyph.
enum TFindingRole { frColumn = Qt::UserRole, frRow, frX, frY };

// Each channel is padded to two hex digits and the result upper-cased, so red 10, green 255, blue
// 0 gives "#0AFF00".
QString Hex(TColor colour)
{
    return QStringLiteral("#%1%2%3")
        .arg(GetRValue(colour), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(colour), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(colour), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Null without an image; otherwise whatever AsBitmap returns, which every caller here also checks
// for null.
const TBitmap* BitmapOf(const TImageAspect* image)
{
    return image ? image->Picture().AsBitmap() : nullptr;
}

} // namespace

TfmSheet::TfmSheet(const TSources& sources, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , FSources(sources)
    , FErrors(sources.Errors ? *sources.Errors : TApplicationErrors::Desktop())
{
    setObjectName(QStringLiteral("fmSheet"));
    // It never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(720, 560);

    cbZoom = new QComboBox(this);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->addItem(QStringLiteral("Fit"), TSheetView::ZoomFit);
    for (int zoom : ZoomChoices)
        cbZoom->addItem(QStringLiteral("%1x").arg(zoom), zoom);
    auto* zoomLabel = new QLabel(QStringLiteral("&Zoom:"), this);
    zoomLabel->setBuddy(cbZoom);
    btGuess = new QPushButton(QStringLiteral("&Guess"), this);
    btGuess->setObjectName(QStringLiteral("btGuess"));
    btGuess->setToolTip(QStringLiteral("Fill X Size and Y Size with the cell size the sheet's ink suggests"));

    svSheet = new TSheetView(this);
    svSheet->setObjectName(QStringLiteral("svSheet"));
    lbFindings = new QListWidget(this);
    lbFindings->setObjectName(QStringLiteral("lbFindings"));
    lbFindings->setWordWrap(true);
    lblPoint = new QLabel(this);
    lblPoint->setObjectName(QStringLiteral("lblPoint"));
    lblGrid = new QLabel(this);
    lblGrid->setObjectName(QStringLiteral("lblGrid"));
    lblGrid->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* top = new QHBoxLayout;
    top->addWidget(zoomLabel);
    top->addWidget(cbZoom);
    top->addStretch(1);
    top->addWidget(btGuess);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(svSheet);
    split->addWidget(lbFindings);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({440, 100});
    auto* status = new QHBoxLayout;
    status->addWidget(lblPoint, 1);
    status->addWidget(lblGrid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(status);

    // Single-shot at zero interval: each start() from TakeSizes restarts it, so the checks run
    // once after the pending events however often the sizes changed.
    FChecksTimer = new QTimer(this);
    FChecksTimer->setSingleShot(true);
    FChecksTimer->setInterval(0);
    connect(FChecksTimer, &QTimer::timeout, this, [this] { FErrors.Guard([this] { RunChecks(); }); });

    connect(
        cbZoom, &QComboBox::activated, this, [this](int index) { svSheet->SetZoom(cbZoom->itemData(index).toInt()); });
    // A zoom found among the items selects that item; any other zoom is written as edit text in
    // the same "Nx" form.
    connect(svSheet, &TSheetView::ZoomChanged, this, [this](int zoom) {
        const int index = cbZoom->findData(zoom);
        if (index >= 0)
            cbZoom->setCurrentIndex(index);
        else
            cbZoom->setEditText(QStringLiteral("%1x").arg(zoom));
    });
    // What a handler throws goes to the error box, never into Qt.
    // + and - zoom wherever the focus is in this window.
    for (const QKeySequence& keys :
        {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence(QKeySequence::ZoomIn)})
        connect(new QShortcut(keys, this), &QShortcut::activated, svSheet, &TSheetView::ZoomIn);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Minus), QKeySequence(QKeySequence::ZoomOut)})
        connect(new QShortcut(keys, this), &QShortcut::activated, svSheet, &TSheetView::ZoomOut);
    connect(btGuess, &QPushButton::clicked, this, [this] { FErrors.Guard([this] { btGuessClick(); }); });
    connect(svSheet, &TSheetView::Hovered, this,
        [this](const QPoint& pixel, bool inside) { FErrors.Guard([&] { ShowPoint(pixel, inside); }); });
    connect(svSheet, &TSheetView::CellClicked, this,
        [this](std::int64_t column, std::int64_t row) { FErrors.Guard([&] { SelectGlyphLines(column, row); }); });
    const auto jump = [this](QListWidgetItem* item) { FErrors.Guard([&] { JumpToFinding(item); }); };
    connect(lbFindings, &QListWidget::itemClicked, this, jump);
    connect(lbFindings, &QListWidget::itemActivated, this, jump);
    // A size typed after a guess ends the guess's word in the status line.
    const auto takeSizes = [this] {
        FErrors.Guard([this] {
            if (!FApplyingGuess)
                FGuessText.clear();
            TakeSizes();
        });
    };
    // Every source is optional; a missing one simply leaves its connection out.
    if (FSources.Image)
        connect(
            FSources.Image, &TImageAspect::PictureChanged, this, [this] { FErrors.Guard([this] { TakePicture(); }); });
    if (FSources.XSize)
        connect(FSources.XSize, &QLineEdit::textChanged, this, takeSizes);
    if (FSources.YSize)
        connect(FSources.YSize, &QLineEdit::textChanged, this, takeSizes);
    if (FSources.Memo)
        connect(FSources.Memo, &TMemo::CaretMoved, this, [this] { FErrors.Guard([this] { MarkCaretGlyph(); }); });

    // Fills the title, picture, grid and pending checks from the current state before any signal
    // has arrived.
    TakePicture();
}

TfmSheet::~TfmSheet() = default;

QString TfmSheet::PointText() const
{
    return lblPoint->text();
}

QString TfmSheet::GridText() const
{
    return lblGrid->text();
}

std::int64_t TfmSheet::FirstLineOf(std::int64_t glyph, std::uint32_t height)
{
    // Five header lines, then height rows plus one further line per glyph; glyph 2 at height 16
    // starts at 5 + 2 x 17 = 39.
    return 5 + glyph * (std::int64_t(height) + 1);
}

void TfmSheet::TakePicture()
{
    // Without a FileName source or with an empty name the title is plain "Sheet".
    const QString fileName = FSources.FileName ? FSources.FileName() : QString();
    setWindowTitle(
        fileName.isEmpty() ? QStringLiteral("Sheet") : QStringLiteral("Sheet - ") + QFileInfo(fileName).fileName());
    svSheet->SetPicture(BitmapOf(FSources.Image));
    // A new picture drops the words of an earlier guess.
    FGuessText.clear();
    TakeSizes();
}

void TfmSheet::TakeSizes()
{
    // The grid is the one the next conversion would cut: the fields as typed.
    try {
        // Missing fields fall back to 8 and 16; a field CellSize rejects throws EPlatformError,
        // which leaves a 0 x 0 grid and the reason in the status line.
        const std::uint32_t x = TSheetChecks::CellSize(FSources.XSize ? FSources.XSize->text().toStdString() : "8");
        const std::uint32_t y = TSheetChecks::CellSize(FSources.YSize ? FSources.YSize->text().toStdString() : "16");
        svSheet->SetGrid(x, y);
        FCellWidth = x;
        FCellHeight = y;
        const std::int64_t columns = svSheet->CellColumns();
        const std::int64_t rows = svSheet->CellRows();
        // With 8 x 16 cells, 12 across and 6 down, the text ends "72 glyphs".
        FGridText = QStringLiteral("Cells of %1 x %2: %3 across, %4 down, %5 glyphs")
                        .arg(x)
                        .arg(y)
                        .arg(columns)
                        .arg(rows)
                        .arg(columns * rows);
    } catch (const EPlatformError& error) {
        svSheet->SetGrid(0, 0);
        FCellWidth = FCellHeight = 0;
        FGridText = QStringLiteral("No grid: ") + QString::fromUtf8(error.what());
    }
    // A guess's words, when kept, come before the grid text.
    lblGrid->setText(FGuessText.isEmpty() ? FGridText : FGuessText + QStringLiteral("; ") + FGridText);
    // Findings for the old grid are cleared now; the timer brings the new ones once the window is
    // idle.
    lbFindings->clear();
    FChecksTimer->start();
    MarkCaretGlyph();
}

void TfmSheet::FlushChecks()
{
    // Only pending checks run; stopping the timer first keeps them from running a second time.
    if (FChecksTimer->isActive()) {
        FChecksTimer->stop();
        RunChecks();
    }
}

void TfmSheet::RunChecks()
{
    // Cleared first, so that with no grid or no bitmap the list is left empty.
    lbFindings->clear();
    const TBitmap* bitmap = BitmapOf(FSources.Image);
    if (!svSheet->HasGrid() || !bitmap)
        return;
    // The grid's size is the size the checks cut the sheet by.
    const TSheetReport report = TSheetChecks::Run(bitmap, FCellWidth, FCellHeight);
    for (const TSheetFinding& finding : report.Findings) {
        const bool warning = finding.Level == flWarning;
        auto* item = new QListWidgetItem(
            style()->standardIcon(warning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation),
            QString::fromUtf8(finding.Text.c_str()), lbFindings);
        // A finding with a negative Glyph stores -1 for both, so JumpToFinding passes -1 to
        // SetMarkedCell and skips ShowCell.
        item->setData(frColumn, qlonglong(finding.Glyph >= 0 ? finding.Column : -1));
        item->setData(frRow, qlonglong(finding.Glyph >= 0 ? finding.Row : -1));
        item->setData(frX, finding.X);
        item->setData(frY, finding.Y);
        item->setToolTip(warning ? QStringLiteral("Warning: this spoils the font") : QStringLiteral("Note"));
    }
    // These notes carry no frX data, so JumpToFinding ignores clicks on them.
    if (!report.DuplicatesChecked)
        new QListWidgetItem(style()->standardIcon(QStyle::SP_MessageBoxInformation),
            QStringLiteral("More than %1 glyphs: copies were not looked for").arg(TSheetChecks::MaxDuplicateGlyphs),
            lbFindings);
    if (report.Findings.empty() && report.DuplicatesChecked)
        new QListWidgetItem(QStringLiteral("No findings: the sheet looks clean at this cell size"), lbFindings);
}

void TfmSheet::JumpToFinding(QListWidgetItem* item)
{
    // Items without a position, such as the notes RunChecks adds, do nothing.
    if (!item || !item->data(frX).isValid())
        return;
    const QPoint pixel(item->data(frX).toInt(), item->data(frY).toInt());
    const std::int64_t column = item->data(frColumn).toLongLong();
    const std::int64_t row = item->data(frRow).toLongLong();
    svSheet->SetMarkedCell(column, row);
    if (column >= 0)
        svSheet->ShowCell(column, row);
    svSheet->ShowPixel(pixel);
    ShowPoint(pixel, true);
}

void TfmSheet::ShowPoint(const QPoint& pixel, bool inside)
{
    const TBitmap* bitmap = BitmapOf(FSources.Image);
    // Pixels past the bitmap's right or bottom edge clear the point text instead of reading a
    // pixel.
    if (!inside || !bitmap || pixel.x() >= bitmap->Width() || pixel.y() >= bitmap->Height()) {
        lblPoint->clear();
        return;
    }
    // Only the low 24 bits are kept, the three colour channels.
    const TColor colour = bitmap->Pixel(pixel.x(), pixel.y()) & 0xFFFFFF;
    QString text = QStringLiteral("x %1, y %2: %3 (%4, %5, %6)")
                       .arg(pixel.x())
                       .arg(pixel.y())
                       .arg(Hex(colour))
                       .arg(GetRValue(colour))
                       .arg(GetGValue(colour))
                       .arg(GetBValue(colour));
    std::int64_t column = 0;
    std::int64_t row = 0;
    // When a grid exists but CellAt finds no cell, the pixel lies outside the grid's cells, which
    // the conversion ignores.
    if (svSheet->CellAt(pixel, column, row))
        text += QStringLiteral("; cell %1, %2; glyph %3").arg(column).arg(row).arg(svSheet->GlyphOf(column, row));
    else if (svSheet->HasGrid())
        text += QStringLiteral("; in no cell (ignored)");
    lblPoint->setText(text);
}

std::uint32_t TfmSheet::TextGlyphHeight() const
{
    // The fifth line of a complete text holds the glyph height; if it does not parse, the Y Size
    // field is used, 16 without a field, and 0 when the field is invalid, which callers treat as
    // no height.
    if (FSources.Memo && FSources.Memo->LineCount() > 4) {
        try {
            return TSheetChecks::CellSize(FSources.Memo->Line(4).toStdString());
        } catch (const EPlatformError&) {
            // A run still going, or cancelled: the field tells the height.
        }
    }
    try {
        return FSources.YSize ? TSheetChecks::CellSize(FSources.YSize->text().toStdString()) : 16;
    } catch (const EPlatformError&) {
        return 0;
    }
}

void TfmSheet::SelectGlyphLines(std::int64_t column, std::int64_t row)
{
    // The cell is marked even when the text has no lines for it.
    svSheet->SetMarkedCell(column, row);
    const std::int64_t glyph = svSheet->GlyphOf(column, row);
    const std::uint32_t height = TextGlyphHeight();
    if (!FSources.Memo || height == 0)
        return;
    const std::int64_t first = FirstLineOf(glyph, height);
    if (first + height > FSources.Memo->LineCount()) {
        lblPoint->setText(QStringLiteral("Glyph %1 is not in the text: Convert first").arg(glyph));
        return;
    }
    FSources.Memo->SelectLines(int(first), int(height));
}

void TfmSheet::MarkCaretGlyph()
{
    if (!FSources.Memo || !svSheet->HasGrid())
        return;
    const int line = FSources.Memo->CaretLine();
    const std::uint32_t height = TextGlyphHeight();
    if (line < 5 || height == 0) {
        svSheet->SetMarkedCell(-1, -1);
        return;
    }
    const std::int64_t glyph = (line - 5) / (std::int64_t(height) + 1);
    const std::int64_t rows = svSheet->CellRows();
    // rows of 0 means no cells and also guards the division below.
    if (rows == 0 || glyph >= svSheet->CellColumns() * rows) {
        svSheet->SetMarkedCell(-1, -1);
        return;
    }
    // Glyphs run down a column first: with 6 rows, glyph 8 is column 1, row 2.
    svSheet->SetMarkedCell(glyph / rows, glyph % rows);
    // During a run the caret moves with every batch of rows: the view
    // follows it a few times a second, so that repainting costs the run
    // next to nothing.
    const bool running = FSources.Running && FSources.Running();
    // Outside a run the view follows at every move; the clock restarts at each scroll.
    if (running && FFollowClock.isValid() && FFollowClock.elapsed() < FollowIntervalMs)
        return;
    FFollowClock.start();
    svSheet->ShowCell(glyph / rows, glyph % rows);
}

void TfmSheet::btGuessClick()
{
    // During a run the fields stay as typed, since a run could be reading them.
    if (FSources.Running && FSources.Running()) {
        FGuessText = QStringLiteral("A conversion is running: the sizes stay as they are");
        lblGrid->setText(FGuessText + QStringLiteral("; ") + FGridText);
        return;
    }
    // A null bitmap is passed on as it is; a failed guess brings its reason, shown with the
    // current grid text.
    const TCellSizeGuess::TResult guess = TCellSizeGuess::Run(BitmapOf(FSources.Image));
    if (!guess.Found) {
        FGuessText = QStringLiteral("No guess: ") + QString::fromUtf8(guess.Reason.c_str());
        lblGrid->setText(FGuessText + QStringLiteral("; ") + FGridText);
        return;
    }
    FGuessText = QStringLiteral("Guess: %1 x %2").arg(guess.X).arg(guess.Y);
    // Each setText that changes a field fires takeSizes; the flag keeps those calls from clearing
    // the guess's words.
    FApplyingGuess = true;
    if (FSources.XSize)
        FSources.XSize->setText(QString::number(guess.X));
    if (FSources.YSize)
        FSources.YSize->setText(QString::number(guess.Y));
    FApplyingGuess = false;
    // Also refreshes the grid and status line when no field is connected or neither field's text
    // changed.
    TakeSizes();
}
