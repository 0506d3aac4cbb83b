#pragma once

#include <QApplication>

class QPalette;

// The application object: fills the system colours from the palette and
// keeps every exception that reaches the event dispatch from going further.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The system colour table from a palette: button face, window, text...
    static void LoadSystemColors(const QPalette& palette);
};
