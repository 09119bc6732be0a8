// qm_art_intro as the build and a content maker run it: help, and errors
// that name the file at fault, with a failing exit status and nothing left
// half-made looking complete.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/TempDir.h"

namespace {

// Status stays -1 unless the program exits by itself, so a run ended by a signal matches no
// expected status.
struct Outcome {
    int status = -1;
    std::string out, err;
};

Outcome Generator(const qmtest::TempDir& dir, const std::string& args)
{
    // The shell splits args into words, so a case must quote its own paths. After the cd, relative
    // names such as broken.xml and out resolve inside the temporary directory.
    const std::string command = "cd '" + dir.Path() + "' && '" QM_ART_INTRO "' " + args + " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    Outcome run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = qmtest::ReadFileText(dir.Path() + "/out.txt");
    run.err = qmtest::ReadFileText(dir.Path() + "/err.txt");
    return run;
}

TEST(GeneratorCommandLine, HelpAndErrors)
{
    qmtest::TempDir dir;
    const std::string settings = QM_SETTINGS, songs = QM_SONG_DIR;
    // The file element is closed by a different tag on the third line, hence the "broken.xml:3: "
    // expected below.
    dir.Write("broken.xml", "<settings>\n<music>\n<file>res.pak/music/x.xm</fil>\n</music></settings>\n");
    // Gives the nosongs directory a file but no song source, so the error has to name
    // first_light.song.
    dir.Write("nosongs/placeholder", "");
    struct Case {
        std::string args;
        int status;
        const char* expected; // in stderr (stdout for help)
    };
    const Case cases[] = {
        {"--help", 0, "usage: qm_art_intro"},
        {"", 2, "usage: qm_art_intro"},
        {"out --settings '" + settings + "'", 2, "usage"},
        {"out --settings '" + settings + "' --songs '" + songs + "' --what", 2, "unexpected argument \"--what\""},
        {"out --settings missing.xml --songs '" + songs + "'", 1, "missing.xml"},
        {"out --settings broken.xml --songs '" + songs + "'", 1, "broken.xml:3: "},
        {"out --settings '" + settings + "' --songs nosongs", 1, "nosongs/first_light.song: cannot be read"},
    };
    for (const Case& c : cases) {
        const Outcome run = Generator(dir, c.args);
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.err;
        EXPECT_NE((c.status == 0 ? run.out : run.err).find(c.expected), std::string::npos)
            << c.args << "\n" << run.out << run.err;
        // All cases share one directory, so a script left behind by an earlier failing case would
        // show up here too. An empty text is what the check takes as no script written.
        if (c.status != 0) {
            EXPECT_EQ(qmtest::ReadFileText(dir.Path() + "/out/intro/demo.xml"), "") << c.args;
        }
    }
}

} // namespace
