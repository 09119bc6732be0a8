// The yardstick for the player's start-up: the least an SDL2 program does to
// show one OpenGL frame. It opens a 640 x 480 window with a GL context,
// clears it, presents once, appends the time of that present to the file
// named by QM_PRESENT_TIMES (wall-clock nanoseconds, one line, as the
// player's presents are recorded), and exits.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace {

int Fail(const char* what)
{
    std::fprintf(stderr, "qm_minimal_gl: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::printf("usage: qm_minimal_gl\n"
                    "Opens a 640 x 480 OpenGL window, presents one cleared frame and exits;\n"
                    "with QM_PRESENT_TIMES set, appends the present's time (ns) to that file.\n");
        return argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") ? 0 : 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return Fail("SDL_Init");
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("qm_minimal_gl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window)
        return Fail("SDL_CreateWindow");
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        return Fail("SDL_GL_CreateContext");
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    if (const char* times = std::getenv("QM_PRESENT_TIMES")) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        if (FILE* file = std::fopen(times, "a")) {
            std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fclose(file);
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
