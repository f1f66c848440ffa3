#pragma once

class TTesselSuite;

// The training demo in the window: the "Demo" button of the screen without a
// controller, the pop-up page where the model and variant are chosen, and the
// mark in the header (with its way out) while the demo runs.
void BuildDemoScreens(TTesselSuite &window);
