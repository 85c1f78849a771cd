// The first two steps of every start-up: the logger with its thresholds, then the window library.
#include "app/ProgramStart.h"

#include "foundation/Logger.h"
#include "platform/WindowLayer.h"

void startLoggingAndWindowLibrary()
{
    Logger& logger = Logger::instance();
    logger.consoleThreshold = Logger::DEBUG;
    logger.fileThreshold = Logger::ERROR;

    if (glfwInit() == 1)
        logger.log(Logger::TRACE, "glfw successfully initialized");
    else
        logger.log(Logger::FATAL, "glfw initialization failed");
}
