#include "TFileDialog.h"

#include "FileNames.h"

#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>

namespace {

// The file dialog, which in save mode asks before replacing a file for the
// name that will be written: the one with the default extension added as
// Execute adds it ("keep." becomes "keep.gly"), not the name as typed.
class TOverwriteCheckingDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (acceptMode() == AcceptSave && files.size() == 1 && !QFileInfo(files.first()).isDir()) {
            const QFileInfo target(TFileDialog::WithDefaultExt(files.first(), defaultSuffix()));
            if (target.exists() && !target.isDir()
                && QMessageBox::warning(this, windowTitle(),
                       tr("%1 already exists.\nDo you want to replace it?").arg(target.fileName()),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                    != QMessageBox::Yes)
                return;
        }
        QFileDialog::accept();
    }
};

} // namespace

namespace {

// Icons and type names from what a listing already knows: file or folder,
// and the name. Qt's own provider reads the start of a file whose name does
// not tell its type, which blocks for ever on /proc/kmsg.
class TNameIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }

    QString type(const QFileInfo& info) const override
    {
        // Folders, devices and FIFOs are named without reading them.
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = FMimeTypes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase FMimeTypes;
};

} // namespace

TFileDialog::TFileDialog(TFileDialogKind kind, const QString& filter, const QString& defaultExt)
    : FKind(kind)
    , FFilter(filter)
    , FDefaultExt(defaultExt)
{
}

TFileDialog::~TFileDialog() = default;

QString TFileDialog::NameFilter() const
{
    const QString description = FFilter.section(u'|', 0, 0);
    const QString pattern = FFilter.section(u'|', 1, 1);
    if (pattern.isEmpty() || description.contains(u'('))
        return description;
    return QStringLiteral("%1 (%2)").arg(description, pattern);
}

QString TFileDialog::WithDefaultExt(const QString& name, const QString& ext)
{
    if (ext.isEmpty() || name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    if (name.endsWith(u'.'))
        return name + ext;
    return name + u'.' + ext;
}

bool TFileDialog::Execute(QWidget* parent)
{
    QString chosen;
    const bool confirmed = ShowDialog(parent, chosen);
    return Finish(confirmed, chosen);
}

bool TFileDialog::ExecuteWith(const TChooser& choose)
{
    const QString previous = FFileName;
    const bool confirmed = choose(*this);
    const QString chosen = FFileName;
    if (!confirmed)
        FFileName = previous;
    return Finish(confirmed, chosen);
}

bool TFileDialog::Finish(bool confirmed, QString chosen)
{
    if (!confirmed || chosen.isEmpty())
        return false;
    if (FKind == fkSave)
        chosen = WithDefaultExt(chosen, FDefaultExt);
    FFileName = FullPath(chosen);
    return true;
}

bool TFileDialog::ShowDialog(QWidget* parent, QString& chosen)
{
    TOverwriteCheckingDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!FIconProvider)
        FIconProvider = std::make_unique<TNameIconProvider>();
    dialog.setIconProvider(FIconProvider.get());
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setNameFilter(NameFilter());
    dialog.setFileMode(QFileDialog::AnyFile);
    if (FKind == fkSave) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(FDefaultExt);
        // Asked by TOverwriteCheckingDialog, for the name with its extension.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    }
    if (!FFileName.isEmpty()) {
        const QFileInfo last(FFileName);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = dialog.selectedFiles().constFirst();
    return true;
}

QString TFileDialog::FullPath(const QString& name)
{
    return QFile::decodeName(QByteArray::fromStdString(ExpandFileName(QFile::encodeName(name).toStdString())));
}
