/*
 * Sets up the application object: at start it copies colours from the palette into the system
 * colour table, and every event it dispatches passes through notify, so an exception that escapes
 * a handler is reported in the desktop error box instead of leaving the event loop.
 */
#include "TApplication.h"

#include "QtAdapters.h"
#include "TApplicationErrors.h"
#include "TSysColors.h"

#include <QPalette>

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Runs once, with the palette in force when the object is made; a later palette change reaches
    // the table only through another LoadSystemColors call.
    LoadSystemColors(palette());
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // The last line of defence: handlers catch their own failures.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TApplicationErrors::Desktop().HandleCurrentException();
        // False tells Qt the event went unhandled, and the event loop goes on to the next event.
        return false;
    }
}

void TApplication::LoadSystemColors(const QPalette& palette)
{
    // Each row pairs a system colour with the palette group and role it is read from; gray text
    // alone comes from the Disabled group.
    const struct {
        TColor Color;
        QPalette::ColorGroup Group;
        QPalette::ColorRole Role;
    } map[] = {
        {clScrollBar, QPalette::Active, QPalette::Button},
        {clSystemColor | 4, QPalette::Active, QPalette::Window}, // menu
        {clWindow, QPalette::Active, QPalette::Base},
        {clSystemColor | 6, QPalette::Active, QPalette::Shadow},     // window frame
        {clSystemColor | 7, QPalette::Active, QPalette::WindowText}, // menu text
        {clWindowText, QPalette::Active, QPalette::Text}, {clHighlight, QPalette::Active, QPalette::Highlight},
        {clHighlightText, QPalette::Active, QPalette::HighlightedText}, {clBtnFace, QPalette::Active, QPalette::Button},
        {clBtnShadow, QPalette::Active, QPalette::Dark}, {clGrayText, QPalette::Disabled, QPalette::Text},
        {clBtnText, QPalette::Active, QPalette::ButtonText}, {clBtnHighlight, QPalette::Active, QPalette::Light},
        {clSystemColor | 21, QPalette::Active, QPalette::Shadow},      // 3D dark shadow
        {clSystemColor | 22, QPalette::Active, QPalette::Midlight},    // 3D light
        {clSystemColor | 23, QPalette::Active, QPalette::ToolTipText}, // info text
        {clSystemColor | 24, QPalette::Active, QPalette::ToolTipBase}, // info background
    };
    // The colour's low byte picks its slot in the system table.
    for (const auto& entry : map)
        TSysColors::Set(int(entry.Color & 0xFF), FromQColor(palette.color(entry.Group, entry.Role)));
}
