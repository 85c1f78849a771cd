// The start-up registration phase: every GLSL program and file texture the scene nodes later
// name, registered once between opening the window and registering the input callbacks.
#pragma once

// Starts decoding the twelve file textures on a second thread, before the window exists, so that
// their loads in registerProgramsAndTextures only upload them; logs nothing.
void startDecodingStartupTextures();
// Builds the fifteen programs in order, makes "parallax_shader" current and loads the twelve
// file textures. A program that fails ends the program (FATAL); a missing image is logged and skipped.
void registerProgramsAndTextures();
