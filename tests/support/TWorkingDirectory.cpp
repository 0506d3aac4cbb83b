/*
 * Saves the current directory, enters the folder, and goes back on destruction only if entering
 * worked.
 */
#include "TWorkingDirectory.h"

#include <QDir>

TWorkingDirectory::TWorkingDirectory(const QString& folder)
    : FEarlier(QDir::currentPath())
    , FEntered(QDir::setCurrent(folder))
{
}

TWorkingDirectory::~TWorkingDirectory()
{
    if (FEntered)
        QDir::setCurrent(FEarlier);
}
