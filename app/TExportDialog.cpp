/*
 * Builds the Export As save dialog on Qt's own file dialog with a row of options, and keeps the
 * format combo and the file-type filter in step. The Formats table ties them together: a row's
 * index is both the combo item's index and the filter's position in NameFilters. FormatChosen and
 * FilterChosen each change the other side only when it differs, so the two signals do not call
 * each other back and forth. OK runs Options as a check and closes the dialog only when it does
 * not throw; the caller then reads Options and FileName.
 */
#include "TExportDialog.h"

#include "EPlatformError.h"
#include "TApplicationErrors.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <array>

namespace {

// Title fills the combo, Filter the list of file types and Suffix the default extension; lookups
// by index depend on the rows keeping one order.
struct TFormatEntry {
    TExportFormat Format;
    const char* Title;
    const char* Filter;
    const char* Suffix;
};

constexpr TFormatEntry Formats[] = {
    {efC, "C/C++ header", "C and C++ header (*.h)", "h"},
    {efPascal, "Pascal include", "Pascal include file (*.inc)", "inc"},
    {efBdf, "BDF font", "BDF 2.1 font (*.bdf)", "bdf"},
    {efPsf, "PSF2 font", "PSF2 console font (*.psf)", "psf"},
    {efBmp, "BMP sheet", "One-bit BMP sheet (*.bmp)", "bmp"},
};

// The object name lets each combo be found by name among the dialog's children.
QComboBox* Choices(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

} // namespace

QStringList TExportDialog::NameFilters()
{
    QStringList filters;
    for (const TFormatEntry& entry : Formats)
        filters << QString::fromLatin1(entry.Filter);
    return filters;
}

TExportDialog::TExportDialog(TApplicationErrors& errors, QWidget* parent)
    : QFileDialog(parent, tr("Export As"))
    , FErrors(errors)
{
    // The options row lives in Qt's own dialog; a native one has no room.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters(NameFilters());

    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("panOptions"));
    auto* layout = new QHBoxLayout(row);
    // No margins, so the row lines up with the dialog's own layout.
    layout->setContentsMargins(0, 0, 0, 0);
    QStringList titles;
    for (const TFormatEntry& entry : Formats)
        titles << tr(entry.Title);
    cbFormat = Choices(row, "cbFormat", titles);
    cbInk = Choices(row, "cbInk", {tr("Ink: auto"), tr("Ink: 0"), tr("Ink: 1")});
    cbLayout = Choices(row, "cbLayout", {tr("Rows"), tr("Columns")});
    cbBitOrder = Choices(row, "cbBitOrder", {tr("MSB first"), tr("LSB first")});
    edName = new QLineEdit(row);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setPlaceholderText(tr("identifier"));
    edName->setMinimumWidth(160);
    edFirst = new QLineEdit(row);
    edFirst->setObjectName(QStringLiteral("edFirst"));
    edFirst->setPlaceholderText(tr("0"));
    edFirst->setMaximumWidth(80);
    auto* nameLabel = new QLabel(tr("&Name:"), row);
    nameLabel->setBuddy(edName);
    auto* firstLabel = new QLabel(tr("F&irst code:"), row);
    firstLabel->setBuddy(edFirst);
    cbInk->setToolTip(tr("The character that is a set bit; auto takes the rarer one"));
    cbLayout->setToolTip(tr("C and Pascal: bytes along pixel rows, or vertical bytes of 8 rows"));
    cbBitOrder->setToolTip(tr("C and Pascal: the bit that holds a byte's first pixel"));
    layout->addWidget(cbFormat);
    layout->addWidget(cbInk);
    layout->addWidget(cbLayout);
    layout->addWidget(cbBitOrder);
    layout->addWidget(nameLabel);
    layout->addWidget(edName, 1);
    layout->addWidget(firstLabel);
    layout->addWidget(edFirst);

    // Qt's own dialog lays out in a grid: the row goes on a new last row spanning every column;
    // any other layout just gets the row appended.
    if (auto* grid = qobject_cast<QGridLayout*>(this->layout()))
        grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
    else
        this->layout()->addWidget(row);

    connect(cbFormat, &QComboBox::currentIndexChanged, this, &TExportDialog::FormatChosen);
    connect(this, &QFileDialog::filterSelected, this, &TExportDialog::FilterChosen);
    // The combo reached index 0 before the connection existed, so no signal fired; this call
    // applies the first format's suffix, filter and enabled fields.
    FormatChosen(0);
}

void TExportDialog::FormatChosen(int index)
{
    // An empty combo reports index -1; an index out of range changes nothing.
    if (index < 0 || index >= int(std::size(Formats)))
        return;
    const TFormatEntry& entry = Formats[index];
    setDefaultSuffix(QString::fromLatin1(entry.Suffix));
    if (selectedNameFilter() != QString::fromLatin1(entry.Filter))
        selectNameFilter(QString::fromLatin1(entry.Filter));
    // Layout and bit order apply only to the byte output of C and Pascal; PSF and BMP take no
    // name.
    const bool bytes = entry.Format == efC || entry.Format == efPascal;
    cbLayout->setEnabled(bytes);
    cbBitOrder->setEnabled(bytes);
    edName->setEnabled(entry.Format != efPsf && entry.Format != efBmp);
}

void TExportDialog::FilterChosen(const QString& filter)
{
    // A filter found in NameFilters has the same position as its combo item; a filter that is not
    // in the list is ignored.
    const int index = int(NameFilters().indexOf(filter));
    if (index >= 0 && index != cbFormat->currentIndex())
        cbFormat->setCurrentIndex(index);
}

void TExportDialog::SetName(const QString& name)
{
    edName->setText(name);
}

void TExportDialog::SetFormat(TExportFormat format)
{
    // Setting the index emits currentIndexChanged, which runs FormatChosen; a format missing from
    // the table leaves the combo unchanged.
    for (int i = 0; i < int(std::size(Formats)); ++i)
        if (Formats[i].Format == format)
            cbFormat->setCurrentIndex(i);
}

TExportOptions TExportDialog::Options() const
{
    // The command line's parser, so that the dialog takes what glyphcut-export takes.
    TExportOptions options;
    // max(0, ...) keeps the -1 of an empty combo from indexing before the start of the table.
    options.Format = Formats[std::max(0, cbFormat->currentIndex())].Format;
    // The ink strings follow the combo's item order: auto, 0, 1.
    options.Set("--ink", std::array{"auto", "0", "1"}[std::max(0, cbInk->currentIndex())]);
    options.Set("--layout", cbLayout->currentIndex() == 1 ? "columns" : "rows");
    options.Set("--bit-order", cbBitOrder->currentIndex() == 1 ? "lsb" : "msb");
    // Only C, Pascal and BDF have a name; the others leave the default.
    const std::string name = edName->text().trimmed().toStdString();
    // A disabled name field (PSF, BMP) leaves Name at its default, even when text remains in it.
    if (edName->isEnabled()) {
        if (!TExportOptions::IsIdentifier(name))
            throw EPlatformError("The name '" + name
                + "' is no identifier of C and Pascal: use letters, digits and \"_\", starting with a letter");
        options.Name = name;
    }
    const std::string first = edFirst->text().toStdString();
    // A blank field keeps the default first code; any other text goes through the option parser,
    // and its failure is reworded with the allowed range.
    if (!edFirst->text().trimmed().isEmpty()) {
        try {
            options.Set("--first", first);
        } catch (const EPlatformError&) {
            throw EPlatformError("The first code '" + first + "' is not a code from 0 to 1114111, or $0 to $10FFFF");
        }
    }
    return options;
}

QString TExportDialog::FileName() const
{
    // With C chosen, "font" gives "font.h", while "font.txt" stays as it is.
    const QString chosen = selectedFiles().value(0);
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen + u'.' + defaultSuffix();
}

void TExportDialog::accept()
{
    try {
        // Called only as a check; the caller reads the options again after exec returns.
        Options();
    } catch (const std::exception& error) {
        FErrors.ShowException(error);
        // Returning without the base accept keeps the dialog open so the row can be corrected.
        return;
    }
    QFileDialog::accept();
}

bool TExportDialog::Execute()
{
    return exec() == QDialog::Accepted;
}
