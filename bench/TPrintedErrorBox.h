#pragma once

#include "TMainWindowServices.h"

// The real dialogs, with the error box printed on stderr after a prefix
// instead of shown: a benchmark never waits for a click.
class TPrintedErrorBox : public TMainWindowServices {
public:
    explicit TPrintedErrorBox(const char* prefix);

    void ShowBox(const QString& title, const QString& text) override;

private:
    const char* FPrefix;
};
