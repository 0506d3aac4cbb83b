#pragma once

#include "TRecordingServices.h"
#include "WindowControls.h"
#include "fmFont.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// What the main window's tests start from: a scratch folder, the recording
// stand-ins for its dialogs and error box, and the window under test with
// its controls found by name.
struct TWindowFixture {
    QTemporaryDir FDir;
    TRecordingServices FServices;
    std::unique_ptr<TfmMain> FWindow;
    QStringList& FBoxes = FServices.Boxes;

    template <class T>
    T* Get(const char* name) const
    {
        return Control<T>(FWindow.get(), name);
    }
};
