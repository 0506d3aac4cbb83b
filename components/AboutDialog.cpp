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

TAboutDialog::~TAboutDialog() = default;

void TAboutDialog::Execute()
{
    FForms.push_back(std::make_unique<TAboutForm>());
    TAboutForm* form = FForms.back().get();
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
    for (auto it = FForms.begin(); it != FForms.end(); ++it)
        if (it->get() == form) {
            FForms.erase(it);
            break;
        }
}
