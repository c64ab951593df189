#pragma once

struct CommandLine;

/// Runs the game without a window or sound device, with a fixed step and scripted input, and
/// writes the state snapshot at the end when asked. Returns the process exit code.
int RunHeadless(const CommandLine& commandLine);
