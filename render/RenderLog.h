// RenderLog: the renderer's own log file in its working directory. Each render writes a log of its
// own: render_log.txt, or render_log_2.txt, _3, ... when another running render holds that one.
#pragma once

#include <string>

// Picks this run's log (the first name that is a plain file or absent, and that no running render
// holds), holds it until the process ends and points the Logger at it; returns its name.
std::string claimRenderLog();
