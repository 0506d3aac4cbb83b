#include "AboutDialog.h"

#include "AboutForm.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>

namespace {

// The form being shown; set from its creation in Execute until it is freed.
TAboutForm* AboutForm = nullptr;

} // namespace

TAboutDialog::TAboutDialog(QObject* owner) : QObject(owner) {}

TAboutDialog::~TAboutDialog()
{
    for (const QPointer<TAboutForm>& form : FForms)
        delete form.data();
}

void TAboutDialog::Execute()
{
    // A dialog of the owner's window: window managers keep it with that
    // window (minimised, raised and restored together) and above it.
    QWidget* owner = qobject_cast<QWidget*>(parent());
    QWidget* window = owner ? owner->window() : QApplication::activeWindow();
    FForms.emplace_back(new TAboutForm(window));
    const QPointer<TAboutForm> form = FForms.back();
    TAboutForm* outer = AboutForm;
    AboutForm = form;

    AboutForm->setWindowTitle("About " + FProductName + "...");
    AboutForm->SetLogo(QApplication::windowIcon());
    AboutForm->lblProductName->setText(FProductName);
    AboutForm->lblVersion->setText("Version " + FVersion);
    AboutForm->lblComments->setText(FComment);
    AboutForm->lblAuthor->setText(FAuthor);
    AboutForm->urlEmail->setText(FEmail);
    AboutForm->urlWebsite->setText(FWebsite);
    AboutForm->FitLabels();
    AboutForm->exec();

    AboutForm = outer;
    std::erase_if(FForms, [&form](const QPointer<TAboutForm>& shown) { return shown.isNull() || shown == form; });
    delete form.data();
}
