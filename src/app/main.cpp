// The program's entry point: brings the system up in a fixed order (logging, window library,
// window and context, programs and textures, input, sound), runs frames until a quit, tears down.
#include "app/Application.h"
#include "app/InputCallbacks.h"
#include "app/ProgramStart.h"
#include "app/StartupRegistration.h"
#include "platform/WindowLayer.h"
#include "sound/SoundManager.h"

#include <cstdlib>

int main()
{
    startLoggingAndWindowLibrary();
    // The image files decode on a second thread while the window and the programs are made.
    startDecodingStartupTextures();

    // Start-up relies on FATAL reports not returning: nothing below checks for failure.
    Application application;
    registerProgramsAndTextures();
    registerInputCallbacks();
    soundManager = new SoundManager();
    startAmbientSound();

    while (!quitRequested) {
        if (glfwGetWindowParam(GLFW_OPENED) == 0) {
            quitRequested = true;
            break;
        }
        application.renderFrame();
    }

    delete soundManager;
    soundManager = nullptr;
    glfwTerminate();
    // The scene nodes, the Logger and the registries go with the static objects at exit.
    std::exit(EXIT_SUCCESS);
}
