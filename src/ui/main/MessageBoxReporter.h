#pragma once
// Shows configuration messages as plain message boxes with their caption ("Error", "Warning").
void InstallMessageBoxReporter();
