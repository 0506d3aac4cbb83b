/*
 * Each Execute builds a fresh about form as a dialog of the owning window, fills it from the six
 * texts, runs it modally and frees it. FForms tracks every form still open, so the destructor can
 * free any that outlived the component.
 */
#include "AboutDialog.h"

#include "AboutForm.h"
#include "wiaTile.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>

TAboutDialog::TAboutDialog(QObject* owner)
    : QObject(owner)
{
}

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
    connect(form->wiaTile1, &TwiaTile::PaintFailed, this, &TAboutDialog::PaintFailed);

    form->setWindowTitle("About " + FProductName + "...");
    form->SetLogo(QApplication::windowIcon());
    form->lblProductName->setText(FProductName);
    form->lblVersion->setText("Version " + FVersion);
    form->lblComments->setText(FComment);
    form->lblAuthor->setText(FAuthor);
    form->urlEmail->setText(FEmail);
    form->urlWebsite->setText(FWebsite);
    form->FitLabels();
    form->exec();

    // This drops this form, plus any entry whose form its window has already freed. The delete
    // that follows does nothing when the window freed this form during exec, because data() is
    // then null.
    std::erase_if(FForms, [&form](const QPointer<TAboutForm>& shown) { return shown.isNull() || shown == form; });
    delete form.data();
}
