/*
 * Reports failures in one modal critical box: HandleCurrentException rethrows the active exception
 * to sort it into out-of-memory, standard and unknown cases, each ending in ShowMessage, which
 * takes the title from the program file's name and adds a closing period to the text.
 */
#include "TApplicationErrors.h"

#include "PlatformMessages.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <new>

TApplicationErrors::~TApplicationErrors() = default;

TApplicationErrors& TApplicationErrors::Desktop()
{
    // Holds no state: shared by the whole program.
    static TApplicationErrors desktop;
    return desktop;
}

void TApplicationErrors::ShowBox(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void TApplicationErrors::HandleCurrentException() noexcept
{
    try {
        // A rethrow with no operand; outside a catch block it would call std::terminate.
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
        ShowBox(BoxTitle(), BoxText(message));
    } catch (...) {
        // When the box itself throws, the message still reaches the log, so these methods can stay
        // noexcept.
        qWarning("%s", qPrintable(message));
    }
}

QString TApplicationErrors::BoxText(const QString& message)
{
    // The last character's code is compared with '.': "Done" becomes "Done.", "Done!" stays as it
    // is because '!' sorts below '.', and an empty message stays empty.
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
    // Keeps the text before the first dot: "ABC.x.y" gives "ABC", which becomes "Abc".
    QString title = fileName.section(u'.', 0, 0);
    if (title.size() > 1)
        title = title.left(1) + title.mid(1).toLower();
    return title;
}
