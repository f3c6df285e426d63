// The screenshot tour: opens every window a user can reach, through the real buttons, and
// writes each client area as a PNG file.
#pragma once

#include <QString>

class AnalyzerApp;

// Starts the application (a second copy writes nothing and returns 0) and writes DIR/NAME.png
// for every window; returns the exit code.
int RunScreenshotTour(AnalyzerApp& app, const QString& folder);
