#include "TApplicationErrors.h"

#include "EPlatformError.h"
#include "ImageAspect.h"
#include "PlatformMessages.h"
#include "wiaTile.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <new>

std::function<void(const QString& title, const QString& text)> TApplicationErrors::BoxHook;

namespace {

void ComponentError(const std::exception& error)
{
    TApplicationErrors::ShowException(error);
}

} // namespace

void TApplicationErrors::Install()
{
    TImageAspect::ErrorHook = &ComponentError;
    TwiaTile::ErrorHook = &ComponentError;
}

void TApplicationErrors::HandleCurrentException() noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        // The text glyphcut-convert gives for the same failure.
        ShowMessage(QString::fromLatin1(PlatformMessages::SOutOfResources));
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowMessage(QStringLiteral("Unknown error"));
    }
}

void TApplicationErrors::ShowException(const std::exception& error) noexcept
{
    ShowMessage(QString::fromUtf8(error.what()));
}

void TApplicationErrors::ShowMessage(const QString& message) noexcept
{
    try {
        const QString title = BoxTitle();
        const QString text = BoxText(message);
        if (BoxHook) {
            BoxHook(title, text);
            return;
        }
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, QApplication::activeWindow());
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    } catch (...) {
        qWarning("%s", qPrintable(message));
    }
}

QString TApplicationErrors::BoxText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

QString TApplicationErrors::BoxTitle()
{
    return TitleFromFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

QString TApplicationErrors::TitleFromFileName(const QString& fileName)
{
    QString title = fileName.section(u'.', 0, 0);
    if (title.size() > 1)
        title = title.left(1) + title.mid(1).toLower();
    return title;
}
