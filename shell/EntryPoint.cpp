// The program's entry: the argument list with entry 0 made the running
// program's full path, then the main function. A failure that escapes it
// still ends in the error dialog.
#include <string>
#include <vector>

#include "QuillomereMain.h"
#include "reride/Exception.h"
#include "reride/Paths.h"

int main(int argc, char** argv)
{
    std::string self = reride::GetProgramPath();
    std::vector<char*> args(argv, argv + argc);
    if (args.empty())
        args.push_back(nullptr);
    if (!self.empty())
        args[0] = self.data();
    try {
        return QuillomereMain(static_cast<int>(args.size()), args.data());
    } catch (const reride::Exception& error) {
        error.DrawDialog();
    } catch (const std::exception& error) {
        reride::Exception("main", error.what(), "quillomere").DrawDialog();
    }
    return -1;
}
