// Input: the four window callbacks that turn keys and the mouse into camera motion, mode switches
// and the quit request. They run inside glfwSwapBuffers, between two frames, on the main thread.
#pragma once

// True while the left mouse button is held: cursor motion then turns the camera.
extern bool mouseLookActive;

// W/S/A/D/Space/Left Ctrl add (press) or take back (release) camera movement; Esc quits;
// F5 records, F6 replays. Arguments: 2.7 key code, action.
void keyCallback(int key, int action);
// While mouse look is on, turns the camera by the cursor's offset from the window centre
// (10 pixels a degree) and puts the cursor back there.
void mousePositionCallback(int x, int y);
// The left button switches mouse look on (after centring the cursor) and off.
void mouseButtonCallback(int button, int action);
// The wheel is not used.
void mouseWheelCallback(int position);

// Registers the four callbacks with the open window: key, cursor, button, wheel.
void registerInputCallbacks();
