// The program's entry point: brings the system up in a fixed order (logging, window library,
// window and context, programs and textures, input, sound), runs frames until a quit, tears down.
#include "app/Application.h"
#include "app/InputCallbacks.h"
#include "app/StartupRegistration.h"
#include "platform/WindowLayer.h"
#include "foundation/Logger.h"
#include "sound/SoundManager.h"

#include <cstdlib>

int main()
{
    // DEBUG and above on the console, ERROR and above in log.txt (created by this first use).
    Logger& logger = Logger::instance();
    logger.consoleThreshold = Logger::DEBUG;
    logger.fileThreshold = Logger::ERROR;

    if (glfwInit() == 1)
        logger.log(Logger::TRACE, "glfw successfully initialized");
    else
        logger.log(Logger::FATAL, "glfw initialization failed");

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
