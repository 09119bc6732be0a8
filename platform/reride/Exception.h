// The one exception type of the system: where it happened, what went wrong,
// and in which source unit. Thrown by value, caught by reference, shown by the
// entry point in the error dialog.
//
// Plug-ins throw it across their boundary and may be unloaded before the
// exception is reported, so nothing of it may live in the thrower: the texts
// are copies, and every special member and virtual function is defined in the
// core library, which makes the virtual table and the type information the
// core library's too (a class without an out-of-line virtual function has
// them emitted privately into every library that throws it).
#pragma once

#include <exception>
#include <string>

namespace reride {

class Exception : public std::exception {
public:
    Exception(const char* where, const char* message, const char* file);
    Exception(const Exception& other);
    Exception& operator=(const Exception& other);
    ~Exception() override;

    const char* GetWhere() const;
    const char* GetMessage() const;
    const char* GetFile() const;
    const char* what() const noexcept override;

    // Shows the error: a dialog with the title, the logo and the three texts,
    // or the same texts on stderr when no display can be opened. Returns when
    // the user has closed the dialog.
    void DrawDialog() const;

    // The dialog's window title and logo picture (a package or file name),
    // shared by every later error.
    static void SetText(const char* title);
    static void SetLogo(const char* imageName);

    // The text the dialog and stderr show, one line per field.
    std::string Describe() const;

private:
    std::string where_;
    std::string message_;
    std::string file_;
};

} // namespace reride
