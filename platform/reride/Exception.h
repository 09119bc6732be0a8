// The one exception type of the system: where it happened, what went wrong,
// and in which source unit. Thrown by value, caught by reference, shown by the
// entry point in the error dialog.
#pragma once

#include <exception>
#include <string>

namespace reride {

class Exception : public std::exception {
public:
    Exception(const char* where, const char* message, const char* file);

    const char* GetWhere() const { return where_.c_str(); }
    const char* GetMessage() const { return message_.c_str(); }
    const char* GetFile() const { return file_.c_str(); }
    const char* what() const noexcept override { return message_.c_str(); }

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
