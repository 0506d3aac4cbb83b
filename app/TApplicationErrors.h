#pragma once

#include <QString>

#include <exception>
#include <functional>

// The program's one error box: every failure that ends a command lands here.
// The box shows the message (a period added unless its last character sorts
// at or below "."), the stop icon and one OK button, and is modal.
class TApplicationErrors {
public:
    // Set: called with the box's title and text in place of showing it (tests).
    static std::function<void(const QString& title, const QString& text)> BoxHook;

    // Routes the components' paint failures here.
    static void Install();

    // Reports the exception being handled; call only inside a catch block.
    static void HandleCurrentException() noexcept;
    static void ShowException(const std::exception& error) noexcept;
    static void ShowMessage(const QString& message) noexcept;

    static QString BoxText(const QString& message);
    // The program file's name up to its first ".", first letter unchanged
    // and the rest in lower case.
    static QString BoxTitle();
    static QString TitleFromFileName(const QString& fileName);

    // Runs action; what it throws goes to the error box, never further.
    template <class F>
    static void Guard(F&& action) noexcept
    {
        try {
            action();
        } catch (...) {
            HandleCurrentException();
        }
    }
};
