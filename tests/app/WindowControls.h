#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The control of the window by its object name; a test without it cannot go on.
template <class T>
T* Control(const QObject* window, const char* name)
{
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}
