#pragma once

#include <QString>

#include <exception>

// The program's one error box: every failure that ends a command lands here.
// The box shows the message (a period added unless its last character sorts
// at or below "."), the stop icon and one OK button, and is modal. A window
// reaches it through the object it holds; a stand-in overrides ShowBox.
class TApplicationErrors {
public:
    virtual ~TApplicationErrors();

    // Shows the box with this title and text and returns when it has closed.
    virtual void ShowBox(const QString& title, const QString& text);

    // Reports the exception being handled; call only inside a catch block.
    void HandleCurrentException() noexcept;
    void ShowException(const std::exception& error) noexcept;
    void ShowMessage(const QString& message) noexcept;

    // Runs action; what it throws goes to the error box, never further.
    template <class F>
    void Guard(F&& action) noexcept
    {
        try {
            action();
        } catch (...) {
            HandleCurrentException();
        }
    }

    static QString BoxText(const QString& message);
    // The program file's name up to its first ".", first letter unchanged
    // and the rest in lower case.
    static QString BoxTitle();
    static QString TitleFromFileName(const QString& fileName);

    // The real box, for what no window catches.
    static TApplicationErrors& Desktop();
};
